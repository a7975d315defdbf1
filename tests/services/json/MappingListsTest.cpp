// The five mapping lists as the module builds them, their look-up rules, and
// their release at unload.
#include <QtGlobal>
#include <gtest/gtest.h>

#include "datalayer/Exceptions.h"
#include "services/json/DeDadosParaJSON.h"
#include "services/json/MappingData.h"

using namespace services::json;

namespace {

// The lists are reached through static functions, so they outlive a single test. Loading before
// and unloading after each test keeps one from seeing what another left behind. The tests further
// down that build their own list or read their own JSON do without this fixture.
class MappingListsTest : public ::testing::Test {
protected:
    void SetUp() override { DeDadosParaJSON::load(); }
    void TearDown() override { DeDadosParaJSON::unload(); }
};

TEST_F(MappingListsTest, BuildsTheFiveListsInOrderWithTheirEntries)
{
    EXPECT_EQ(DeDadosParaJSON::names(),
              QStringList({"MapeamentoTitulo", "MapeamentoImpressao", "MapeamentoCedente", "MapeamentoConta",
                           "MapeamentoConvenio"}));
    ASSERT_NE(MapeamentoTitulo(), nullptr);
    EXPECT_EQ(MapeamentoTitulo()->Count(), 58);
    EXPECT_EQ(MapeamentoImpressao()->Count(), 1);
    EXPECT_EQ(MapeamentoCedente()->Count(), 11);
    EXPECT_EQ(MapeamentoConta()->Count(), 10);
    EXPECT_EQ(MapeamentoConvenio()->Count(), 15);
    // The short name in lower case leads to the same list object as the accessor; a name that
    // matches no list gives nullptr instead of throwing.
    EXPECT_EQ(DeDadosParaJSON::list("convenio"), MapeamentoConvenio());
    EXPECT_EQ(DeDadosParaJSON::list("Boleto"), nullptr);

    // Keyed by the dataset column: the key is the column; first, last and money entries.
    const MappingList& titulo = *MapeamentoTitulo();
    EXPECT_EQ(titulo.Strings(0), "LOCAL_PAGAMENTO");
    EXPECT_EQ(titulo.Objects(0)->NomeColunaDataSet(), "LOCAL_PAGAMENTO");
    EXPECT_EQ(titulo.Objects(0)->NomeColunaAPI(), "TituloLocalPagamento");
    // Index 57 is the last of the 58 entries, so together with index 0 this pins both ends of the
    // order.
    EXPECT_EQ(titulo.Objects(57)->NomeColunaAPI(), "TituloTipoCobranca");
    EXPECT_EQ(titulo.Find("VALOR")->NomeColunaAPI(), "TituloValor");
    // Both sides are pointers, so this demands the very same entry and not just an equal one.
    EXPECT_EQ(titulo.Find("valor"), titulo.Find("VALOR")) << "keys are found without regard to case";
    for (int i = 0; i < titulo.Count(); ++i)
        EXPECT_EQ(titulo.Strings(i), titulo.Objects(i)->NomeColunaDataSet()) << i;

    // Keyed by the field name: the entries carry only the type.
    const MappingList& conta = *MapeamentoConta();
    // In a list keyed by field name, the JSON name is found only in Strings(i). Both name getters
    // of the entry are empty, so code that handles either kind of list has to fall back on the
    // key.
    EXPECT_EQ(conta.Strings(8), "ContaValidacaoAtiva");
    EXPECT_TRUE(conta.Objects(8)->NomeColunaDataSet().isEmpty());
    EXPECT_TRUE(conta.Objects(8)->NomeColunaAPI().isEmpty());
    EXPECT_EQ(MapeamentoCedente()->Strings(10), "CedenteEmail");
    EXPECT_EQ(MapeamentoConvenio()->Strings(12), "ConvenioApiSecret");
}

// Entries without a column share the empty key, and a look-up stops at the first match. Of the 26
// such entries, the one at index 25 is found; the other 25 have to be reached by their index.
TEST_F(MappingListsTest, TheEmptyKeyFindsTheFirstFieldWithoutAColumn)
{
    const MappingList& titulo = *MapeamentoTitulo();
    int empty = 0;
    for (int i = 0; i < titulo.Count(); ++i)
        empty += titulo.Strings(i).isEmpty() ? 1 : 0;
    EXPECT_EQ(empty, 26);
    EXPECT_EQ(titulo.IndexOf(QString()), 25);
    EXPECT_EQ(titulo.Find(QString())->NomeColunaAPI(), "TituloCodDesconto");
    EXPECT_EQ(titulo.IndexOf("NAO_EXISTE"), -1);
}

// The entries are gathered list by list and in entry order, so the expected text pins type and
// position together. Giving another entry a type other than text, or moving one of these nine past
// another, makes the comparison fail.
TEST_F(MappingListsTest, TypesOtherThanTextAreWhereTheyBelong)
{
    // Every entry that is not tpString, over all five lists.
    QStringList typed;
    for (const QString& name : DeDadosParaJSON::names()) {
        const MappingList& list = *DeDadosParaJSON::list(name);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Objects(i)->TipoDoCampoJSON() != TJSONTipoCampo::tpString)
                typed << list.Strings(i) + "=" + tipoCampoName(list.Objects(i)->TipoDoCampoJSON());
    }
    EXPECT_EQ(typed, QStringList({"VALOR=tpMoney", "TIPO_IMPRESSAO_PLUGBOLETO=tpInteger",
                                  "ContaValidacaoAtiva=tpBoolean", "ContaImpressaoAtualizada=tpBoolean",
                                  "ConvenioReiniciarDiariamente=tpBoolean", "ConvenioUtilizaVan=tpBoolean",
                                  "Conta=tpInteger", "ConvenioDensidaDeRemessa=tpInteger",
                                  "ConvenioNossoNumeroBanco=tpBoolean"}));
    EXPECT_EQ(MapeamentoImpressao()->Objects(0)->NomeColunaAPI(), "TipoImpressao");
}

// Unloading hands each entry to the given function, and an exception from that function must not
// stop the rest from being released. The two failures are placed early in the first list and on
// the very last entry, where an aborted loop or a skipped clean-up would show.
TEST_F(MappingListsTest, UnloadReleasesEveryEntryAndListWhenSomeFreesFail)
{
    int released = 0;
    QStringList failed;
    DeDadosParaJSON::unload([&](std::unique_ptr<TDeDadosParaJSON> entry) {
        // Counted before the throw, so failed releases are part of the total. Entry 95 is the last
        // one, since 58 + 1 + 11 + 10 + 15 = 95.
        ++released;
        // A failure for the third title entry and for the agreement's last one.
        if (released == 3 || released == 95) {
            // The last entry belongs to a list keyed by field name and has no API name of its own,
            // hence the substitute text.
            failed << (entry->NomeColunaAPI().isEmpty() ? "last" : entry->NomeColunaAPI());
            // The entry is owned by the parameter, so unwinding destroys it even though the
            // function fails.
            throw std::runtime_error("free failed");
        }
    });
    EXPECT_EQ(released, 58 + 1 + 11 + 10 + 15);
    EXPECT_EQ(failed, QStringList({"CedenteContaNumeroDV", "last"}));
    EXPECT_FALSE(DeDadosParaJSON::loaded());
    EXPECT_EQ(MapeamentoTitulo(), nullptr);
    EXPECT_EQ(MapeamentoConvenio(), nullptr);
    EXPECT_TRUE(DeDadosParaJSON::names().isEmpty());

    // This also leaves loaded lists behind for TearDown to unload.
    DeDadosParaJSON::load(); // a later load builds them again
    EXPECT_EQ(MapeamentoTitulo()->Count(), 58);
}

// AddObject accepts "b" although it equals "B" when case is ignored. Both spellings then find
// index 0, "Primeiro", while the third entry stays in the list at index 2. Index 3 is one past the
// end and throws.
TEST(MappingListTest, KeepsInsertionOrderAndDuplicates)
{
    MappingList list;
    list.AddObject("B", std::make_unique<TDeDadosParaJSON>("B", "Primeiro", TJSONTipoCampo::tpString));
    list.AddObject("A", std::make_unique<TDeDadosParaJSON>("A", "Segundo", TJSONTipoCampo::tpInteger));
    list.AddObject("b", std::make_unique<TDeDadosParaJSON>("b", "Terceiro", TJSONTipoCampo::tpMoney));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(1), "A");
    EXPECT_EQ(list.IndexOf("B"), 0);
    EXPECT_EQ(list.Find("b")->NomeColunaAPI(), "Primeiro");
    EXPECT_THROW(list.Objects(3), std::out_of_range);
}

// Entries are numbered from 1 in the messages: in the second case the first entry is valid, so the
// fault is reported at entry 2. Lists keyed by "datasetColumn" need three values in an entry,
// those keyed by "jsonField" two, and an empty field name is refused.
TEST(MappingDataTest, MalformedDataNamesTheListAndEntry)
{
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"lists":[{"name":"L","keys":"datasetColumn","entries":[["A","Campo","tpTexto"]]}]})",
         "L, entrada 1): tipo desconhecido 'tpTexto'"},
        {R"({"lists":[{"name":"L","keys":"datasetColumn","entries":[["A","Campo","tpString"],["B","tpString"]]}]})",
         "L, entrada 2): esperados [coluna, campo JSON, tipo]"},
        {R"({"lists":[{"name":"L","keys":"jsonField","entries":[["", "tpString"]]}]})", "L, entrada 1)"},
        {R"({"lists":[{"name":"L","keys":"coluna","entries":[]}]})", "\"keys\" deve ser"},
        {R"({"lists":[{"name":"L","keys":"jsonField","entries":[]},{"name":"L","keys":"jsonField","entries":[]}]})",
         "lista repetida"},
        {R"({"lists":[)", "Mapeamentos JSON inválidos (posição"},
    };
    for (const Case& c : cases) {
        try {
            readMappingLists(QByteArray(c.json));
            // Does not end the test, so the remaining cases still run after one was wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << qPrintable(e.message()) << "\nexpected: " << c.message;
        }
    }
}

} // namespace
