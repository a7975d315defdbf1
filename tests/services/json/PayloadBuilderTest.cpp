// A row's payload over a small SQLite database: every JSON type from typed
// table columns and from expressions, Null, a missing column, bad values, and
// the agreement's credentials.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "datalayer/Database.h"
#include "datalayer/Engine.h"
#include "datalayer/Query.h"
#include "services/json/DeDadosParaJSON.h"
#include "services/json/PayloadBuilder.h"

using namespace services::json;

namespace {

// Each test gets its own empty in-memory database. The Qt connection is registered with the
// engine, the resulting handle goes to a TDatabase, and the query finds that database by the name
// both were given. Tests put rows behind the query, open it and pass it with a mapping list and
// the options to a PayloadBuilder.
class PayloadBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // Kept in an inner block so that this copy of the connection is gone early; Qt expects
            // no copies to be in use when removeDatabase is called.
            QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
            sqlite.setDatabaseName(QStringLiteral(":memory:"));
            ASSERT_TRUE(sqlite.open());
        }
        handle = DbEngine::instance().registerConnection(kConnection, SqlDialect::SQLite);
        database = std::make_unique<TDatabase>();
        database->SetDatabaseName(QStringLiteral("PAYLOAD_DB"));
        database->SetHandle(handle);
        query.SetDatabaseName(QStringLiteral("PAYLOAD_DB"));
        // A fixed offset of -10800 seconds, so the expected date-times do not depend on the zone
        // of the machine that runs the tests.
        options.zone = QTimeZone(-3 * 3600);
    }
    void TearDown() override
    {
        // The order runs from user to resource: the query is closed first, then the database
        // object goes, then the engine's handle, and the Qt connection last. The query is a member
        // and outlives this method, so it has to be closed explicitly.
        query.Close();
        database.reset();
        DbEngine::instance().unregisterConnection(handle);
        QSqlDatabase::removeDatabase(kConnection);
    }

    void exec(const QString& sql)
    {
        // An in-memory SQLite database belongs to its connection, so the tables must be created
        // through the same connection the query reads from. The false argument takes the
        // connection as it stands, without asking Qt to open it.
        QSqlQuery q(QSqlDatabase::database(kConnection, false));
        ASSERT_TRUE(q.exec(sql)) << qPrintable(q.lastError().text()) << "\n" << qPrintable(sql);
    }

    // The payload of one value under the field "F" as compact JSON, or the
    // error's message after "!". `declared` empty: the value is an
    // expression; otherwise it is stored in a column declared so first.
    QString payloadOf(const QString& declared, const QString& value, TJSONTipoCampo type)
    {
        // SQLite reports a declared type for a table column but none for an expression. The two
        // branches therefore give the builder the same kind of value with and without a column
        // type to go by.
        if (declared.isEmpty()) {
            query.SetSQL(QStringLiteral("select %1 as V").arg(value));
        } else {
            // One test calls this many times on the same database, so each stored case needs a new
            // table name: t1, t2 and so on.
            static int table = 0;
            const QString name = QStringLiteral("t%1").arg(++table);
            exec(QStringLiteral("create table %1 (V %2)").arg(name, declared));
            exec(QStringLiteral("insert into %1 values (%2)").arg(name, value));
            query.SetSQL(QStringLiteral("select V from %1").arg(name));
        }
        query.Open();
        MappingList list;
        list.AddObject("V", std::make_unique<TDeDadosParaJSON>("V", "F", type));
        try {
            // Inside the try together with build(), so an error from either step becomes the
            // returned text.
            const PayloadBuilder builder(list, query, options);
            const QJsonObject payload = builder.build();
            // Reached only for accepted values, so each accepted case in the table below also
            // checks the masked line.
            expectSameAsTheLine(builder, payload);
            return QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        } catch (const EPayloadError& e) {
            // Compact JSON of an object starts with an opening brace, so the mark cannot be
            // confused with a payload.
            return QLatin1Char('!') + e.message();
        }
    }

    // The JSON Lines text of a row reads back as the masked payload.
    static void expectSameAsTheLine(const PayloadBuilder& builder, const QJsonObject& payload)
    {
        // The text already in the buffer shows that the builder appends instead of overwriting. It
        // is seven bytes long, which is what mid(7) cuts off before parsing.
        QByteArray line = "before ";
        builder.appendMaskedJson(line);
        ASSERT_TRUE(line.startsWith("before "));
        QJsonParseError error{};
        const QJsonDocument read = QJsonDocument::fromJson(line.mid(7), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.constData();
        // Compared as parsed objects, so the order of the fields and the spelling of numbers and
        // escapes in the line do not matter.
        EXPECT_EQ(read.object(), maskedForDisplay(payload)) << line.constData();
    }

    static inline const QString kConnection = QStringLiteral("payload_builder");
    hDBIDb handle = nullptr;
    std::unique_ptr<TDatabase> database;
    TQuery query;
    PayloadOptions options;
};

// The same value is read under different field types, which shows that the field type decides the
// JSON form: 1234 becomes "1234" as a string. Null leaves the field out in the string, numeric and
// money cases, and so does an empty text for a string field.
TEST_F(PayloadBuilderTest, TypesEachValueAsItsFieldSays)
{
    using T = TJSONTipoCampo;
    struct Case {
        const char* declared;
        const char* value;
        T type;
        const char* expected; // compact JSON, or "!" and part of the error
    };
    // For the money case 0.1 + 0.2, SQLite yields a double slightly above 0.3; its digits are
    // rounded to 0.30 and the JSON number is 0.3. The refused integer 9223372036854775808 is 2^63,
    // one more than a signed 64-bit integer can hold.
    const Case cases[] = {
        // Texts: as they are; numbers plainly; typed dates in the short format.
        {"TEXT", "'Rua A, 10 – Centro'", T::tpString, R"({"F":"Rua A, 10 – Centro"})"},
        {"INTEGER", "1234", T::tpString, R"({"F":"1234"})"},
        {"REAL", "2.5", T::tpString, R"({"F":"2.5"})"},
        {"DATE", "'2026-03-07'", T::tpString, R"({"F":"07/03/2026"})"},
        {"TEXT", "'aspas \"duplas\" \\ barra' || char(10) || 'linha' || char(9) || char(1)", T::tpString,
         R"({"F":"aspas \"duplas\" \\ barra\nlinha\t\u0001"})"},
        {"TEXT", "'São João 🐂'", T::tpString, R"({"F":"São João 🐂"})"},
        {"TEXT", "NULL", T::tpString, "{}"},
        {"TEXT", "''", T::tpString, "{}"},
        // Numbers.
        {"REAL", "12.75", T::tpNumeric, R"({"F":12.75})"},
        {"TEXT", "' -3.5 '", T::tpNumeric, R"({"F":-3.5})"},
        {"", "42", T::tpNumeric, R"({"F":42})"},
        {"TEXT", "'12,5'", T::tpNumeric, "!'12,5' não é um número válido"},
        {"NUMERIC", "NULL", T::tpNumeric, "{}"},
        // Integers.
        {"INTEGER", "7", T::tpInteger, R"({"F":7})"},
        {"TEXT", "'0042'", T::tpInteger, R"({"F":42})"},
        {"REAL", "3.0", T::tpInteger, R"({"F":3})"},
        {"REAL", "3.5", T::tpInteger, "!'3.5' não é um número inteiro"},
        {"TEXT", "'9223372036854775808'", T::tpInteger, "!dentro do limite"},
        // Booleans in the usual database forms.
        {"TEXT", "'S'", T::tpBoolean, R"({"F":true})"},
        {"TEXT", "'n'", T::tpBoolean, R"({"F":false})"},
        {"TEXT", "'T'", T::tpBoolean, R"({"F":true})"},
        {"TEXT", "'false'", T::tpBoolean, R"({"F":false})"},
        {"INTEGER", "1", T::tpBoolean, R"({"F":true})"},
        {"", "0", T::tpBoolean, R"({"F":false})"},
        {"INTEGER", "2", T::tpBoolean, "!'2' não é um valor lógico"},
        {"TEXT", "'Sim'", T::tpBoolean, "!'Sim' não é um valor lógico"},
        // Dates.
        {"DATE", "'2026-03-07'", T::tpDate, R"({"F":"2026-03-07"})"},
        {"TEXT", "'07/03/2026'", T::tpDate, R"({"F":"2026-03-07"})"},
        {"TIMESTAMP", "'2026-03-07 14:30:00'", T::tpDate, R"({"F":"2026-03-07"})"},
        {"DATE", "'2026-02-30'", T::tpDate, "!'2026-02-30' não é uma data válida"},
        {"TEXT", "'31/04/2026'", T::tpDate, "!não é uma data válida"},
        {"INTEGER", "46000", T::tpDate, "!'46000' não é uma data válida"},
        // Date-times: without a zone, in the plant's (here UTC-3).
        {"TIMESTAMP", "'2026-03-07 14:30:00'", T::tpDateTime, R"({"F":"2026-03-07T14:30:00-03:00"})"},
        {"TEXT", "'2026-03-07T14:30:00+01:00'", T::tpDateTime, R"({"F":"2026-03-07T14:30:00+01:00"})"},
        {"TEXT", "'2026-03-07T14:30:00Z'", T::tpDateTime, R"({"F":"2026-03-07T14:30:00+00:00"})"},
        {"DATE", "'2026-03-07'", T::tpDateTime, R"({"F":"2026-03-07T00:00:00-03:00"})"},
        {"TEXT", "'2026-03-07 25:00:00'", T::tpDateTime, "!não é uma data e hora válidas"},
        // Money: two decimals, rounded on the decimal digits.
        {"", "0.1 + 0.2", T::tpMoney, R"({"F":0.3})"},
        {"REAL", "1234567.005", T::tpMoney, R"({"F":1234567.01})"},
        {"TEXT", "'1234567.005'", T::tpMoney, R"({"F":1234567.01})"},
        {"REAL", "2.675", T::tpMoney, R"({"F":2.68})"},
        {"REAL", "-2.675", T::tpMoney, R"({"F":-2.68})"},
        {"NUMERIC", "10", T::tpMoney, R"({"F":10})"},
        {"TEXT", "'1e2'", T::tpMoney, R"({"F":100})"},
        {"REAL", "0.004", T::tpMoney, R"({"F":0})"},
        {"REAL", "9999999999999.99", T::tpMoney, R"({"F":9999999999999.99})"},
        {"TEXT", "'R$ 10,00'", T::tpMoney, "!'R$ 10,00' não é um valor monetário válido"},
        {"TEXT", "'99999999999999.99'", T::tpMoney, "!dentro do limite"},
        {"REAL", "NULL", T::tpMoney, "{}"},
    };
    for (const Case& c : cases) {
        const QString got = payloadOf(QString::fromLatin1(c.declared), QString::fromUtf8(c.value), c.type);
        const QString expected = QString::fromUtf8(c.expected);
        const QString where = QStringLiteral("%1 %2 as %3").arg(c.declared, c.value, tipoCampoName(c.type));
        // The mark is stripped before the search, so a row needs to give only the part of the
        // message that is its own.
        if (expected.startsWith(QLatin1Char('!'))) {
            EXPECT_TRUE(got.startsWith(QLatin1Char('!')) && got.contains(expected.mid(1)))
                << qPrintable(where) << "\n got: " << qPrintable(got);
            // The location is the same for each refusal here, because the payload has one row, one
            // column and one field.
            EXPECT_TRUE(got.contains(QStringLiteral("Linha 1, coluna V (campo F)"))) << qPrintable(got);
        } else {
            // Converted to std::string so that a mismatch is printed as readable text.
            EXPECT_EQ(got.toStdString(), expected.toStdString()) << qPrintable(where);
        }
    }
}

// Three rows share one query: the first is good, and the second holds a text that is no amount.
// The faulty row comes after a good one to prove that the row number follows the cursor and does
// not stay at 1.
TEST_F(PayloadBuilderTest, NamesTheRowAndColumnOfAFault)
{
    MappingList list;
    list.AddObject("NOME", std::make_unique<TDeDadosParaJSON>("NOME", "SacadoNome", TJSONTipoCampo::tpString));
    list.AddObject("VALOR", std::make_unique<TDeDadosParaJSON>("VALOR", "TituloValor", TJSONTipoCampo::tpMoney));
    list.AddObject("", std::make_unique<TDeDadosParaJSON>("", "TituloCodDesconto", TJSONTipoCampo::tpString));

    query.SetSQL("select 'Ana' as NOME, '10.50' as VALOR union all select 'Bia', 'dez' union all select 'Caio', '3'");
    query.Open();
    PayloadBuilder builder(list, query, options);
    // The result has two fields from three entries. The amount arrives as the text '10.50' and
    // leaves as the number 10.5.
    EXPECT_EQ(builder.build(), QJsonObject({{"SacadoNome", "Ana"}, {"TituloValor", 10.5}}))
        << "the entry without a column is left out";
    query.Next();
    QByteArray line = "kept";
    // The name 'Bia' is valid and comes before the bad amount in the list, so writing field by
    // field straight into the caller's buffer would leave half an object there.
    EXPECT_THROW(builder.appendMaskedJson(line), EPayloadError);
    EXPECT_EQ(line, "kept") << "a failed row adds nothing to the line";
    try {
        // The same builder is used after Next(), so it reads the query's current row when called
        // and keeps no copy of the first.
        builder.build();
        ADD_FAILURE() << "a bad amount passed";
    } catch (const EPayloadError& e) {
        EXPECT_EQ(e.row(), 2);
        EXPECT_EQ(e.column(), "VALOR");
        EXPECT_EQ(e.message(), "Linha 2, coluna VALOR (campo TituloValor): 'dez' não é um valor monetário válido.");
    }

    // Opening the query again starts the row count afresh, hence "Linha 1" in the message below. A
    // column that the list names but the query lacks is an error, unlike an entry with no column
    // name, which is skipped.
    query.SetSQL("select 'Ana' as NOME");
    query.Open();
    try {
        PayloadBuilder(list, query, options).build();
        ADD_FAILURE() << "a missing column passed";
    } catch (const EPayloadError& e) {
        EXPECT_EQ(e.message(), "Linha 1, coluna VALOR (campo TituloValor): a consulta não tem essa coluna.");
    }
}

// Two payloads are built from one row, first without and then with credentials in the options.
// This separates the two rules: the row's own values are ignored in both, and the fields appear
// only when the caller supplies them.
TEST_F(PayloadBuilderTest, AgreementCredentialsComeOnlyFromTheCallerAndAreMaskedForDisplay)
{
    // The fixture does not load the mapping lists, so this test does so itself and unloads them at
    // the end.
    DeDadosParaJSON::load();
    // Every agreement field as a column, credentials included: the row's
    // credential values must never reach the payload.
    query.SetSQL("select 'C1' as ConvenioNumero, 'Cobrança' as ConvenioDescricao, '109' as ConvenioCarteira,"
                 " 'DM' as ConvenioEspecie, '400' as ConvenioPadraoCNAB, 'S' as ConvenioReiniciarDiariamente,"
                 " 15 as ConvenioNumeroRemessa, 'N' as ConvenioUtilizaVan, '3' as Conta,"
                 " 200 as ConvenioDensidaDeRemessa, 'from-row' as ConvenioApiId, 'from-row' as ConvenioApiKey,"
                 " 'from-row' as ConvenioApiSecret, 'E1' as ConvenioEstacao, 0 as ConvenioNossoNumeroBanco");
    query.Open();

    const QJsonObject without = PayloadBuilder(*MapeamentoConvenio(), query, options).build();
    // The list has 15 fields; without the three credentials 12 remain.
    EXPECT_EQ(without.size(), 12);
    // The mapping's type wins over that of the column: the text '3' becomes a number here, while
    // the number 15 below becomes the text "15".
    EXPECT_EQ(without.value("Conta"), QJsonValue(3));
    EXPECT_EQ(without.value("ConvenioReiniciarDiariamente"), QJsonValue(true));
    EXPECT_EQ(without.value("ConvenioNossoNumeroBanco"), QJsonValue(false));
    EXPECT_EQ(without.value("ConvenioNumeroRemessa"), QJsonValue("15"));
    for (const QString& field : credentialFields())
        EXPECT_FALSE(without.contains(field)) << qPrintable(field);

    options.credentials = {"id-123", "key-456", "secret-789"};
    const PayloadBuilder withCredentials(*MapeamentoConvenio(), query, options);
    // build() returns the real credentials, because they have to reach the service. Hiding them is
    // a separate step, done by appendMaskedJson or maskedForDisplay, so the result of build() must
    // not be logged directly.
    const QJsonObject with = withCredentials.build();
    expectSameAsTheLine(withCredentials, with);
    QByteArray line;
    withCredentials.appendMaskedJson(line);
    EXPECT_FALSE(line.contains("secret-789")) << line.constData();
    EXPECT_EQ(with.value("ConvenioApiId"), QJsonValue("id-123"));
    EXPECT_EQ(with.value("ConvenioApiKey"), QJsonValue("key-456"));
    EXPECT_EQ(with.value("ConvenioApiSecret"), QJsonValue("secret-789"));

    // Puts the credentials one level down in an object and in an array, since masking only the top
    // level would let both through.
    QJsonObject nested{{"convenio", with}, {"lista", QJsonArray{with}}};
    const QByteArray shown = QJsonDocument(maskedForDisplay(nested)).toJson();
    for (const char* secret : {"id-123", "key-456", "secret-789", "from-row"})
        EXPECT_FALSE(shown.contains(secret)) << secret;
    // The mask has eight characters while the secret has ten, so it does not give away the length.
    // Other fields keep their values.
    EXPECT_EQ(maskedForDisplay(with).value("ConvenioApiSecret"), QJsonValue("********"));
    EXPECT_EQ(maskedForDisplay(with).value("ConvenioNumero"), QJsonValue("C1"));
    DeDadosParaJSON::unload();
}

} // namespace
