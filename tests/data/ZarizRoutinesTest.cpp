// The module's database routines, on a host database reached through the
// shared data module's Database1 attached to the host's connection.
#include <gtest/gtest.h>
#include <memory>

#include "../plugin/QtPrinters.h"
#include "HostDbFixture.h"
#include "data/DataModuleLibrary.h"
#include "data/ZarizRoutines.h"
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"

namespace {

// The routines take no connection argument, so a module must be alive and attached before a test
// calls one of them.
class ZarizRoutinesTest : public HostDbFixture {
protected:
    void SetUp() override
    {
        HostDbFixture::SetUp();
        // The mixed case and the accents serve the upper-casing test; the two states serve the
        // extra conditions.
        exec(QStringLiteral("insert into ZARIZ_FIS.EMPRESA values (12, 'Frigorífico são joão ltda', 'Campo Grande', 'MS', '1234')"));
        exec(QStringLiteral("insert into ZARIZ_FIS.EMPRESA values (7, 'Matadouro Bela Vista', 'Cuiabá', 'MT', '77')"));
        dataModule = std::make_unique<TDataModule_Library>(nullptr, dir.path());
        dataModule->Database1->SetHandle(handle);
    }
    void TearDown() override
    {
        // The module lets go of the host's connection before the fixture takes it down.
        dataModule.reset();
        HostDbFixture::TearDown();
    }
    std::unique_ptr<TDataModule_Library> dataModule;
};

TEST_F(ZarizRoutinesTest, GetNomeEmpresaUpperCasesOnlyAtoZ)
{
    // Accented letters lie outside a to z and keep their case, so "são" becomes "SãO".
    EXPECT_EQ(GetNomeEmpresa(12), QStringLiteral("FRIGORíFICO SãO JOãO LTDA"));
    EXPECT_EQ(GetNomeEmpresa(7.0), QStringLiteral("MATADOURO BELA VISTA"));
    // A null and an empty QString compare equal, so either passes.
    EXPECT_EQ(GetNomeEmpresa(999), QString()) << "no such company";
}

TEST_F(ZarizRoutinesTest, GetNomeEmpresaGivesTodasForZeroOrLessWithoutAQuery)
{
    // Detached from the host and left without parameters, the module cannot reach a database. A
    // text for 0 or less therefore shows that no query ran, and the throw for 12 proves that the
    // trap works.
    dataModule->Database1->SetHandle(nullptr);
    dataModule->Database1->SetParams({}); // connecting by itself would fail
    for (double code : {0.0, -1.0, -0.5})
        EXPECT_EQ(GetNomeEmpresa(code), QStringLiteral("<Todas>")) << code;
    EXPECT_FALSE(dataModule->Database1->Connected());
    EXPECT_THROW(GetNomeEmpresa(12), EDatabaseError) << "a real code does query";
}

TEST_F(ZarizRoutinesTest, GetValorCampoBindsTheValueAndAddsTheCondition)
{
    const QString table = QStringLiteral("Zariz_Fis.Empresa");
    const QString field = QStringLiteral("Razao_Social");
    const QString key = QStringLiteral("Codigo_Empresa");
    // A null expected value stands for no row found. In the OR case the key 13 does not exist: AND
    // binds tighter than OR, so without parentheses the test would become (key = 13 AND UF = 'SP')
    // OR 1 = 1, which is true for every row and would return some company.
    struct Case {
        const char* label;
        QString condition;
        QVariant value;
        QVariant expected;
    } cases[] = {
        {"number key", {}, QVariant(12.0), QStringLiteral("Frigorífico são joão ltda")},
        {"integer key", {}, QVariant(7), QStringLiteral("Matadouro Bela Vista")},
        {"no such key", {}, QVariant(13), QVariant()},
        {"condition holds", QStringLiteral("UF = 'MS'"), QVariant(12), QStringLiteral("Frigorífico são joão ltda")},
        {"condition fails", QStringLiteral("UF = 'SP'"), QVariant(12), QVariant()},
        {"condition with OR stays in parentheses", QStringLiteral("UF = 'SP' OR 1 = 1"), QVariant(13), QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant result = GetValorCampo(table, field, key, c.condition, c.value);
        // Null is compared separately because toString() gives an empty text for a null value and
        // for an empty one alike.
        EXPECT_EQ(result.isNull(), c.expected.isNull()) << c.label;
        EXPECT_EQ(result.toString(), c.expected.toString()) << c.label;
    }
    // A value is never SQL: the embedded database finds no such key; the
    // server, like the system's original one, refuses the text for a number.
    const QString injection = QStringLiteral("12 OR 1=1");
    if (onServer())
        EXPECT_THROW(GetValorCampo(table, field, key, {}, injection), EDatabaseError);
    else
        EXPECT_TRUE(GetValorCampo(table, field, key, {}, injection).isNull());
    // Key and result column change places: the name is looked up and the number comes back.
    const QVariant code = GetValorCampo(table, key, field, {}, QStringLiteral("Matadouro Bela Vista"));
    EXPECT_EQ(code.toLongLong(), 7) << "a value of the column's type";
    // Unlike the value, the condition becomes part of the statement, so an unknown column is an
    // error of the database and not an empty result.
    EXPECT_THROW(GetValorCampo(table, field, key, QStringLiteral("NO_SUCH_COLUMN = 1"), 12), EDatabaseError);
}

TEST_F(ZarizRoutinesTest, GetEmpresaPadraoIsTheSessionsCompanyOrZero)
{
    EXPECT_EQ(GetEmpresaPadrao(), QVariant(0)) << "no company selected";
    dataModule->SetEmpresa(12);
    const QVariant company = GetEmpresaPadrao();
    // QVariant compares numbers across types, so the type needs a check of its own.
    EXPECT_EQ(company.typeId(), QMetaType::Int);
    EXPECT_EQ(company.toInt(), 12);
    qint64 onHost = 0;
    EXPECT_TRUE(hostdb::HostDatabase::currentCompany(connectionName, &onHost));
    EXPECT_EQ(onHost, 12) << "the module works on the host's session";
}

TEST_F(ZarizRoutinesTest, GetDataHoraServidorReadsTheServersClock)
{
    // Five hours is far beyond the five seconds of tolerance below, so an answer from the
    // workstation's own clock would fail. Both times are in days, hence 5.0 / 24 and 5.0 / 86400.
    hostdb::HostDatabase::setClockOffset(connectionName, 5 * 3600);
    const double expected = TDateTime::now().days() + 5.0 / 24;
    EXPECT_NEAR(GetDataHoraServidor().days(), expected, 5.0 / 86400);
}

TEST_F(ZarizRoutinesTest, LerParametrosSessaoGivesOneLinePerRowAndDeletesTheRows)
{
    // The function is evaluated by the connection that runs the statement, so the same text stands
    // for a different session on each one.
    const QString own = onServer() ? QStringLiteral("zariz.session_id()") : QStringLiteral("\"ZARIZ.SESSION_ID\"()");
    // The third place has no quotes of its own, so that a plain null can be passed; the fourth
    // sets the order of the lines.
    const QString insert = QStringLiteral("insert into ZARIZ.ZARIZ_SESSION values (%1, '%2', %3, %4)");
    // Another workstation's session on the same database keeps its row.
    hostdb::HostDatabase::open(location(), QStringLiteral("other-workstation"));
    {
        // The query lives in a block of its own so that it is gone before the connection is closed
        // at the end.
        QSqlQuery other(QSqlDatabase::database(QStringLiteral("other-workstation"), false));
        ASSERT_TRUE(other.exec(insert.arg(own, QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("'2'"), QStringLiteral("1"))))
            << other.lastError().text().toStdString();
    }
    // Inserted as 2, 1, 3, 4, so reading in insertion order would put LANGUAGE first and fail.
    exec(insert.arg(own, QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("'3'"), QStringLiteral("2")));
    exec(insert.arg(own, QStringLiteral("*BDE*USER NAME"), QStringLiteral("'alice'"), QStringLiteral("1")));
    exec(insert.arg(own, QStringLiteral("*BDE*EMPTY"), QStringLiteral("null"), QStringLiteral("3")));
    exec(insert.arg(own, QStringLiteral("*BDE*DATA SESSAO"), QStringLiteral("'2026-12-15'"), QStringLiteral("4")));
    // The *BDE* mark is cut from each name, and a null value leaves nothing after the "=".
    EXPECT_EQ(LerParametrosSessao(), QStringLiteral("USER NAME=alice\nLANGUAGE=3\nEMPTY=\nDATA SESSAO=2026-12-15\n"))
        << "a value is handed over as the host wrote it, even when it looks like a date";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ZARIZ.ZARIZ_SESSION where SESSION_ID = %1").arg(own)).toInt(), 0);
    EXPECT_EQ(LerParametrosSessao(), QString()) << "nothing left";
    {
        // Reading through the other connection makes the same session expression pick that
        // session's row.
        QSqlQuery other(QSqlDatabase::database(QStringLiteral("other-workstation"), false));
        ASSERT_TRUE(other.exec(QStringLiteral("select C_VALUE from ZARIZ.ZARIZ_SESSION where SESSION_ID = %1").arg(own)));
        ASSERT_TRUE(other.next()) << "the other workstation's row is gone";
        EXPECT_EQ(other.value(0).toString(), QStringLiteral("2"));
    }
    hostdb::HostDatabase::close(QStringLiteral("other-workstation"));
}

} // namespace
