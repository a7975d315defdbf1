/*
 * Runs the ante-mortem report query against hand-made rows and checks the lines it returns. Master
 * rows for companies, owners, pens and destinations are inserted before each test; a test then
 * adds lots through add(), which takes its ids from the fixture's counters, and mostly reads the
 * report back through rows(). Since ids follow the order of the add() calls, some tests address
 * rows by literal id. The last test compares text columns with what the embedded database's own
 * functions answer, so it is skipped on a server.
 */
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "HostDbFixture.h"
#include "data/CatalogueQuery.h"
#include "datalayer/Database.h"
#include "datalayer/Query.h"
#include "reports/query/AnteMortemQuery.h"

namespace {

// A small livestock world built lot by lot; each lot gets its own purchase
// order unless one is given.
class AnteMortemQueryTest : public HostDbFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below and the database object
        // both work on what it prepares.
        HostDbFixture::SetUp();
        database = std::make_unique<TDatabase>();
        // This name is how the queries in the tests reach the database: they set the same string
        // and are never handed the object, so both sides must change together.
        database->SetDatabaseName(QStringLiteral("Data_Base"));
        database->SetHandle(handle);
        exec("insert into ZARIZ_FIS.EMPRESA values (1, 'FRIGO UM', 'Campo Grande', 'MS', 111), "
             "(2, 'Frigorífico Dois', 'Cuiabá', 'MT', 222)");
        exec("insert into ZARIZ_VEN.ENTIDADE values (1, 'ACESSOR'), (2, 'PROPRIETARIO'), (3, 'DONO DO LOTE')");
        exec("insert into ZARIZ_PEC.PROPRIEDADE_RURAL values (1, 'FAZENDA', 'Dourados', 'MS')");
        exec("insert into ZARIZ_PEC.CURRAL values (1, 'C01')");
        exec("insert into ZARIZ_PEC.DESTINO_ABATE values (1, 'UE', 1, 'UNIÃO EUROPÉIA'), (2, 'MI', 3, 'MERCADO INTERNO'),"
             " (3, 'CH', 2, 'CHINA'), (4, 'MI2', 5, 'MERCADO INTERNO')");
        // On the server this is a function inside a schema; on the embedded database the quoted
        // text, dot included, is one function name.
        exec(onServer() ? "select zariz.set_nls_parameters()" : "select \"ZARIZ.SET_NLS_PARAMETERS\"()");
    }
    void TearDown() override
    {
        // Released before the base tear-down, so the object does not outlive the handle it was
        // given.
        database.reset();
        HostDbFixture::TearDown();
    }
    // Decodes as UTF-8 so that accented names in the literals arrive intact. Declaring exec here
    // hides the base overloads, which is why the QString form below has to be forwarded as well.
    void exec(const char* sql) { HostDbFixture::exec(QString::fromUtf8(sql)); }
    void exec(const QString& sql) { HostDbFixture::exec(sql); }

    // Tests fill this with designated initializers, which must follow the declaration order, so
    // moving a field breaks the calls that name it. When order is set, proprietor, travelTimes and
    // returns are ignored, since they belong to the order already stored.
    struct Lot {
        int company = 1;
        int sequence = 1;
        int number = 1;
        QVariant destination = 1;              // null: no destination
        QList<QPair<int, int>> animals;        // kind, head count (kinds 1,3,5 male; 2,4 female)
        QList<QPair<int, int>> returns;        // kind, head count returned on the order
        QStringList travelTimes{QStringLiteral("05:00")};
        QVariant proprietor;                   // order's owner entity
        QVariant lotOwner;                     // owner recorded on the lot
        QString date = QStringLiteral("2026-12-15");
        int order = 0;                         // share an earlier lot's order
    };

    // Returns the lot's order.
    int add(const Lot& lot)
    {
        // The lot id doubles as the id of a new order, so orders cannot collide, but their ids may
        // have gaps: if lot 2 shares order 1, lot 3 opens order 3.
        const int id = ++lots;
        int order = lot.order;
        if (order == 0) {
            order = id;
            exec(QStringLiteral("insert into ZARIZ_PEC.ORDEM_COMPRA_GADO values (%1, %2, 1, %3, 1)")
                     .arg(order).arg(lot.company).arg(lot.proprietor.isNull() ? QStringLiteral("NULL") : lot.proprietor.toString()));
            for (const QString& t : lot.travelTimes)
                exec(QStringLiteral("insert into ZARIZ_PEC.RECEBIMENTO_GADO values (%1, %2, '%3')").arg(++receipts).arg(order).arg(t));
            for (const auto& [kind, count] : lot.returns) {
                exec(QStringLiteral("insert into ZARIZ_PEC.ACERTO values (%1, %2)").arg(++settlements).arg(order));
                // The placeholder %1 fills two columns, so the return line takes the same id as
                // the settlement just inserted. The counter was already advanced above and must
                // not be advanced again here.
                exec(QStringLiteral("insert into ZARIZ_PEC.ACERTO_DEVOLUCAO values (%1, %1, %2, %3)").arg(settlements).arg(kind).arg(count));
            }
        }
        exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE values (%1, %2, '%3', %4, %5, 0, %6)")
                 .arg(id).arg(order).arg(lot.date).arg(lot.sequence).arg(lot.number)
                 .arg(lot.destination.isNull() ? QStringLiteral("NULL") : lot.destination.toString()));
        if (!lot.lotOwner.isNull())
            exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO values (%1, %2)").arg(id).arg(lot.lotOwner.toInt()));
        // An order may have several receipts, one per travel time. The lot's animals all go to the
        // first one; a test that needs animals on a later receipt inserts them itself.
        const int receipt = scalar(QStringLiteral("select min(ID_RECEBIMENTO_GADO) from ZARIZ_PEC.RECEBIMENTO_GADO "
                                                  "where ID_ORDEM_COMPRA_GADO = %1").arg(order)).toInt();
        for (const auto& [kind, count] : lot.animals) {
            exec(QStringLiteral("insert into ZARIZ_PEC.ITEM_RECEBIMENTO_GADO values (%1, %2, %3, %4)").arg(++items).arg(receipt).arg(kind).arg(count));
            // The pen row reuses the item's id both as its own key and as its link to the item,
            // and it always starts in pen 1. The first lot added with three kinds therefore owns
            // pen rows 1, 2 and 3.
            exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE_CURRAL values (%1, %2, %1, 1, %3, 0, 0, 0)").arg(items).arg(id).arg(count));
        }
        return order;
    }

    // Filled by position in rows(), so the field order must match the list there; two swapped
    // strings would still compile.
    struct Row {
        QString empresa, localizacao, pecuarista, tempo, sigla, descricao, sentence, comunicacao;
        int lote, sequencia, machos, femeas, machosTotal, femeasTotal, total;
    };

    // Runs the report and copies each line out, so results stay usable after the query is gone.
    // Company 0 means all companies; ordering 0 sorts by lot number and 1 by sequence within a
    // destination priority.
    std::vector<Row> rows(int company = 0, int ordering = 0, QDate date = QDate(2026, 12, 15))
    {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("Data_Base"));
        AnteMortemQuery::open(q, {static_cast<double>(company), date, ordering});
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The loop below checks both bounds, so a wrong column count is reported
        // without reading past either list.
        EXPECT_EQ(q.FieldCount(), 24);
        for (int c = 0; c < q.FieldCount() && c < AnteMortemQuery::columns().size(); ++c)
            EXPECT_EQ(q.Fields(c).FieldName(), AnteMortemQuery::columns()[c]);
        std::vector<Row> out;
        auto f = [&](const char* name) -> TField& { return q.FieldByName(QString::fromLatin1(name)); };
        for (q.First(); !q.Eof(); q.Next())
            out.push_back({f("EMPRESA").AsString(), f("LOCALIZACAO").AsString(), f("PECUARISTA").AsString(), f("TEMPO_VIAGEM").AsString(),
                           f("SIGLA_DESTINO").AsString(), f("DESCRICAO_PROCEDENCIA").AsString(),
                           f("P_DATA_ABATE").AsString(), f("P_DATA_COMUNICACAO").AsString(),
                           int(f("NUMERO_LOTE").AsInteger()), int(f("SEQUENCIA").AsInteger()),
                           int(f("QUANTIDADE_MACHO").AsInteger()), int(f("QUANTIDADE_FEMEA").AsInteger()),
                           int(f("QUANTIDADE_MACHO_TOTAL").AsInteger()), int(f("QUANTIDADE_FEMEA_TOTAL").AsInteger()),
                           int(f("QUANTIDADE_TOTAL").AsInteger())});
        return out;
    }

    std::unique_ptr<TDatabase> database;
    // GoogleTest builds a new fixture object for each test, so these restart at zero and the first
    // lot is always id 1.
    int lots = 0, receipts = 0, items = 0, settlements = 0;
};

TEST_F(AnteMortemQueryTest, CountsMalesAndFemalesNetOfReturnsOfTheirOwnKind)
{
    struct Case {
        const char* what;
        QList<QPair<int, int>> animals;
        QList<QPair<int, int>> returns;
        int machos, femeas;
    };
    // A return is subtracted only from animals of its own kind. With kinds 1 and 3 at 10 and 4
    // head and returns of 1 and 2, the result is 9 + 2 = 11. The last case has equal returns on
    // two kinds, and both must count: 9 + 3 = 12.
    const Case cases[] = {
        {"both sexes", {{1, 10}, {2, 6}}, {}, 10, 6},
        {"female only", {{2, 7}}, {}, 0, 7},
        {"return of the same kind", {{1, 10}}, {{1, 2}}, 8, 0},
        {"return of another kind of the same sex", {{1, 10}}, {{3, 2}}, 10, 0},
        {"female return does not touch males", {{1, 10}, {4, 5}}, {{1, 1}, {4, 2}}, 9, 3},
        {"two male kinds, returns differ: each animal once", {{1, 10}, {3, 4}}, {{1, 1}, {3, 2}}, 11, 0},
        {"two male kinds, same returns", {{1, 10}, {5, 4}}, {{1, 1}, {5, 1}}, 12, 0},
    };
    int number = 0;
    for (const Case& c : cases) {
        Lot lot;
        // Ascending numbers keep the report in case order, since these lots share one destination
        // and ties are sorted by lot number. The checks below pair row i with case i on that
        // basis.
        lot.number = ++number;
        lot.animals = c.animals;
        lot.returns = c.returns;
        add(lot);
    }
    const auto result = rows();
    // Fatal on purpose: the loop indexes cases by row, so a surplus row would read past the array.
    ASSERT_EQ(result.size(), std::size(cases));
    for (size_t i = 0; i < result.size(); ++i) {
        EXPECT_EQ(result[i].lote, int(i) + 1);
        EXPECT_EQ(result[i].machos, cases[i].machos) << cases[i].what;
        EXPECT_EQ(result[i].femeas, cases[i].femeas) << cases[i].what;
    }
}

TEST_F(AnteMortemQueryTest, FiltersByCompanyDateAndLeavesOutLotsWithoutAnimals)
{
    add({.company = 1, .number = 1, .animals = {{1, 3}}});
    add({.company = 2, .number = 2, .animals = {{2, 4}}});
    add({.company = 1, .number = 3, .animals = {{1, 0}, {2, 0}}});             // nobody left
    // Falls on the following day, so it must be absent from the default date and be the only lot
    // on the 16th.
    add({.company = 1, .number = 4, .animals = {{1, 5}}, .date = QStringLiteral("2026-12-16")});
    auto numbers = [](const std::vector<Row>& r) {
        std::vector<int> n;
        for (const Row& row : r) n.push_back(row.lote);
        return n;
    };
    EXPECT_EQ(numbers(rows(0)), (std::vector<int>{1, 2}));
    EXPECT_EQ(numbers(rows(1)), (std::vector<int>{1}));
    EXPECT_EQ(numbers(rows(2)), (std::vector<int>{2}));
    EXPECT_EQ(rows(2).front().empresa, QStringLiteral("2 - Frigorífico Dois"));
    EXPECT_EQ(numbers(rows(0, 0, QDate(2026, 12, 16))), (std::vector<int>{4}));
    EXPECT_TRUE(rows(0, 0, QDate(2026, 12, 17)).empty());
}

TEST_F(AnteMortemQueryTest, LocationPrintsTheCityAndStateThatAreKnown)
{
    // A missing city or state is left blank around the slash, never the whole location.
    exec("insert into ZARIZ_FIS.EMPRESA values (3, 'SEM CIDADE', NULL, 'MT', 333), (4, 'SEM UF', 'Cuiabá', NULL, 444), "
         "(5, 'SEM NADA', NULL, NULL, 555)");
    const std::pair<int, const char*> cases[] = {{1, "Campo Grande/MS"}, {3, "/MT"}, {4, "Cuiabá/"}, {5, "/"}};
    int number = 0;
    for (const auto& [company, location] : cases)
        add({.company = company, .number = ++number, .animals = {{1, 1}}});
    for (const auto& [company, location] : cases) {
        // Asking for one company at a time leaves a single row, so the location can be matched
        // without relying on the sort order.
        const auto r = rows(company);
        ASSERT_EQ(r.size(), 1u) << company;
        EXPECT_EQ(r[0].localizacao, QString::fromUtf8(location)) << company;
    }
}

TEST_F(AnteMortemQueryTest, OrdersByDestinationPriorityThenLotOrSequenceWithoutDestinationLast)
{
    // Numbers and sequences are chosen to disagree with the expected order. Lot 20 has sequence 2
    // and lot 10 has sequence 3, yet 10 comes first in both orderings because its destination has
    // priority 3 against 5, even though the two descriptions are identical.
    add({.sequence = 1, .number = 30, .destination = QVariant(), .animals = {{1, 1}}});
    add({.sequence = 2, .number = 20, .destination = 4, .animals = {{1, 1}}}); // MERCADO INTERNO, priority 5
    add({.sequence = 3, .number = 10, .destination = 2, .animals = {{1, 1}}}); // MERCADO INTERNO, priority 3
    add({.sequence = 4, .number = 40, .destination = 1, .animals = {{1, 1}}});
    add({.sequence = 5, .number = 5, .destination = 1, .animals = {{1, 1}}});
    add({.sequence = 6, .number = 50, .destination = 3, .animals = {{1, 1}}});
    struct Expected {
        int ordering;
        std::vector<int> lots;
    };
    // Only lots 5 and 40 share a priority, so only they swap: by number 5 leads, by sequence 40
    // leads with 4 against 5.
    for (const Expected& e : {Expected{0, {5, 40, 50, 10, 20, 30}}, Expected{1, {40, 5, 50, 10, 20, 30}}}) {
        std::vector<int> got;
        for (const Row& r : rows(0, e.ordering)) got.push_back(r.lote);
        EXPECT_EQ(got, e.lots) << "ordering " << e.ordering;
    }
    // Copied by value, because the vector returned by rows() is destroyed at the end of this
    // statement.
    const Row last = rows().back();
    EXPECT_TRUE(last.sigla.isEmpty());
    EXPECT_TRUE(last.descricao.isEmpty());
}

TEST_F(AnteMortemQueryTest, OwnerFallsBackFromLotToAgentOrOrderOwner)
{
    // Both owners are set here, so the result shows which one takes precedence and not merely
    // which one is present.
    add({.number = 1, .animals = {{1, 1}}, .proprietor = 2, .lotOwner = 3}); // the lot's own owner wins
    add({.number = 2, .animals = {{1, 1}}});                                 // no owner on the order: the agent
    add({.number = 3, .animals = {{1, 1}}, .proprietor = 2});                // the order's owner
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].pecuarista, QStringLiteral("DONO DO LOTE"));
    EXPECT_EQ(r[1].pecuarista, QStringLiteral("ACESSOR"));
    EXPECT_EQ(r[2].pecuarista, QStringLiteral("PROPRIETARIO"));
}

TEST_F(AnteMortemQueryTest, TravelTimeTotalsAndNoticeSentence)
{
    // As text "9:30" is larger than "12:00", because '9' sorts after '1'; comparing them as times
    // would give the opposite answer.
    const int order = add({.number = 1, .animals = {{1, 4}, {2, 1}},
                           .travelTimes = {QStringLiteral("12:00"), QStringLiteral("9:30")}});
    // The second receipt's animals join too, so the text-largest of both counts.
    exec(QStringLiteral("insert into ZARIZ_PEC.ITEM_RECEBIMENTO_GADO values (100, %1, 2, 3)")
             .arg(scalar(QStringLiteral("select max(ID_RECEBIMENTO_GADO) from ZARIZ_PEC.RECEBIMENTO_GADO where ID_ORDEM_COMPRA_GADO = %1").arg(order)).toInt()));
    // Id 100 stays clear of the counters, which are still low. Lot 1 is the first one added, and
    // these three females raise its female count from 1 to 4.
    exec("insert into ZARIZ_PEC.LOTE_ABATE_CURRAL values (100, 1, 100, 1, 3, 0, 0, 0)");
    add({.number = 2, .animals = {{2, 2}}, .travelTimes = {QStringLiteral("02:00")}});
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].tempo, QStringLiteral("9:30"));
    EXPECT_EQ(r[1].tempo, QStringLiteral("02:00"));
    // The totals cover the whole report and repeat on each line: 4 males, and 1 + 3 + 2 = 6
    // females over both lots. The notice date is the day before slaughter.
    for (const Row& row : r) {
        EXPECT_EQ(row.machosTotal, 4);
        EXPECT_EQ(row.femeasTotal, 6);
        EXPECT_EQ(row.total, 10);
        EXPECT_EQ(row.sentence, QStringLiteral("COMUNICAMOS QUE PROGRAMAMOS, PARA O DIA 15/12/2026, O SEGUINTE ABATE:"));
        EXPECT_EQ(row.comunicacao, QStringLiteral("14/12/2026"));
    }
}

TEST_F(AnteMortemQueryTest, BackPageQueryHasOneRow)
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    AnteMortemQuery::openVerso(q);
    EXPECT_EQ(q.RecordCount(), 1);
}

} // namespace

// On the embedded database the statement writes the owner, property, pens
// and certificates as joins of the tables the host's stored programs read;
// each line must still say what those programs answer for its lot: pens
// repeated and out of order, a lot's own owner, certificates with and
// without series, of the order and of one lot, a property without a town.
TEST_F(AnteMortemQueryTest, LotTextsAreWhatTheHostProgramsAnswerForTheLot)
{
    if (onServer())
        GTEST_SKIP() << "the server's statement calls the programs themselves";
    // Ids and codes run in opposite directions, C07 being 2 and C03 being 3, so sorting pens by id
    // and by code give different results.
    exec("insert into ZARIZ_PEC.CURRAL values (2, 'C07'), (3, 'C03')");
    exec("insert into ZARIZ_PEC.PROPRIEDADE_RURAL values (2, 'SITIO', NULL, 'GO')");
    const int order = add({.number = 1, .animals = {{1, 5}, {2, 4}, {3, 2}}, .proprietor = 2});
    // Shares lot 1's order, so certificates tied to a single lot must be told apart from those of
    // the order. Its own owner differs from the order's owner as well.
    add({.number = 2, .animals = {{1, 3}}, .lotOwner = 3, .order = order});
    const int other = add({.number = 3, .animals = {{2, 6}}});
    add({.number = 4, .animals = {{1, 1}}, .proprietor = 3});
    // Lot 1's pen rows: C07, C03, C07 again.
    exec("update ZARIZ_PEC.LOTE_ABATE_CURRAL set ID_CURRAL = 2 where ID_LOTE_ABATE_CURRAL in (1, 3)");
    exec("update ZARIZ_PEC.LOTE_ABATE_CURRAL set ID_CURRAL = 3 where ID_LOTE_ABATE_CURRAL = 2");
    // Certificate 1 names no lot and so belongs to the whole order; 2 and 3 each name one lot.
    // Series is missing as NULL in one and as an empty string in the other, to cover both forms.
    // Lot 4's order gets no certificate at all.
    exec(QStringLiteral("insert into ZARIZ_PEC.GTA values (1, %1, NULL, 'A', '111'), (2, %1, 2, NULL, '222'), "
                        "(3, %1, 1, '', '333'), (4, %2, NULL, 'B', '9')").arg(order).arg(other));
    exec(QStringLiteral("update ZARIZ_PEC.ORDEM_COMPRA_GADO set ID_PROPRIEDADE_RURAL = 2 where ID_ORDEM_COMPRA_GADO = %1")
             .arg(other));

    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    AnteMortemQuery::open(q, {0.0, QDate(2026, 12, 15), 0});
    int lines = 0;
    for (q.First(); !q.Eof(); q.Next(), ++lines) {
        const qlonglong number = q.FieldByName(QStringLiteral("NUMERO_LOTE")).AsInteger();
        // Runs parallel to the list of expressions below: entry i of one is checked against entry
        // i of the other, so both need the same order and length.
        const char* columns[] = {"PECUARISTA", "PROPRIEDADE", "PROPRIEDADE_UF", "ATESTADO_SANITARIO", "CURRAL"};
        // The expressions rely on the aliases L, O and A from the statement that embeds them. For
        // the owner, the agent's name steps in only when the order has no proprietor.
        const QString programs[] = {
            QStringLiteral("COALESCE(COALESCE(substr(\"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE\"(L.ID_LOTE_ABATE), 1, 200), "
                           "CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME END), "
                           "COALESCE(substr(\"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA\"(O.ID_ORDEM_COMPRA_GADO), 1, 200), "
                           "CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN A.NOME END))"),
            QStringLiteral("substr(\"ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_MUNICIPIO\"(L.ID_LOTE_ABATE), 1, 200)"),
            QStringLiteral("substr(\"ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_UF\"(L.ID_LOTE_ABATE), 1, 200)"),
            QStringLiteral("substr(\"ZARIZ_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE\"(O.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE), 1, 500)"),
            QStringLiteral("substr(\"ZARIZ_PEC.PKG_LOTE_ABATE.CURRAIS\"(L.ID_LOTE_ABATE), 1, 40)"),
        };
        for (int i = 0; i < 5; ++i) {
            // Passing false keeps Qt from trying to open the connection; the fixture's existing
            // one is used.
            QSqlQuery expected(QSqlDatabase::database(connectionName, false));
            // The expression is substituted first and the lot number second, so an expression must
            // not contain a percent sign followed by a digit, or the second substitution would
            // alter it.
            ASSERT_TRUE(expected.exec(QStringLiteral("select %1, 1 from ZARIZ_PEC.LOTE_ABATE L "
                                                     "join ZARIZ_PEC.ORDEM_COMPRA_GADO O on O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
                                                     "left join ZARIZ_VEN.ENTIDADE A on A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR "
                                                     "where L.NUMERO_LOTE = %2")
                                          .arg(programs[i])
                                          .arg(number)))
                << expected.lastError().text().toStdString();
            ASSERT_TRUE(expected.next());
            const QVariant line = q.FieldByName(QString::fromLatin1(columns[i])).Value();
            // Compared separately from the text, because a null value also converts to an empty
            // string and the next check alone would not tell them apart.
            EXPECT_EQ(line.isNull(), expected.value(0).isNull()) << columns[i] << " of lot " << number;
            EXPECT_EQ(line.toString(), expected.value(0).toString()) << columns[i] << " of lot " << number;
        }
    }
    // Without this count, an empty report would pass, as the loop would never compare anything.
    EXPECT_EQ(lines, 4);
}
