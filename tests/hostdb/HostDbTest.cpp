#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "HostDbFixture.h"
#include "datalayer/Exceptions.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"

namespace {

using hostdb::HostDatabase;

class StoredProgramsTest : public HostDbFixture {};

TEST_F(StoredProgramsTest, CompanyAndLanguageSettingsBelongToOneConnection)
{
    EXPECT_TRUE(scalar(QStringLiteral("select \"ZARIZ.PKG_ZARIZ.GET_EMPRESA\"()")).isNull()) << "null until set";
    exec(QStringLiteral("select \"zariz.pkg_zariz.set_empresa\"(12)"));
    EXPECT_EQ(scalar(QStringLiteral("select \"ZARIZ.PKG_ZARIZ.Get_Empresa\"()")).toInt(), 12);

    const QString other = connectionName + QStringLiteral("-2");
    HostDatabase::open(dir.path(), other);
    {
        QSqlQuery q(QSqlDatabase::database(other, false));
        ASSERT_TRUE(q.exec(QStringLiteral("select \"ZARIZ.PKG_ZARIZ.GET_EMPRESA\"(), \"ZARIZ.SESSION_ID\"()")) && q.next());
        EXPECT_TRUE(q.value(0).isNull()) << "another connection has its own company";
        EXPECT_NE(q.value(1).toString(), HostDatabase::sessionId(connectionName));
    }
    HostDatabase::close(other);

    EXPECT_EQ(scalar(QStringLiteral("select \"ZARIZ.NLS_DATE_TEXT\"('2026-12-15')")).toString(), QStringLiteral("15-DEC-26"));
    exec(QStringLiteral("select \"ZARIZ.SET_NLS_PARAMETERS\"()"));
    EXPECT_EQ(scalar(QStringLiteral("select \"ZARIZ.NLS_DATE_TEXT\"('2026-12-15')")).toString(), QStringLiteral("15/12/2026"));
}

TEST_F(StoredProgramsTest, ServerClockFollowsTheConnectionsOffset)
{
    auto serverSkew = [&] {
        const QDateTime server = QDateTime::fromString(scalar(QStringLiteral("select SYSDATE()")).toString(),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return QDateTime::currentDateTime().secsTo(server);
    };
    EXPECT_LE(std::abs(serverSkew()), 2);
    HostDatabase::setClockOffset(connectionName, 3 * 3600 + 60);
    EXPECT_NEAR(serverSkew(), 3 * 3600 + 60, 2);
    HostDatabase::setClockOffset(connectionName, -3 * 3600);
    EXPECT_NEAR(serverSkew(), -3 * 3600, 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DUAL")).toInt(), 1);
}

TEST_F(StoredProgramsTest, ErrorMessagesMapToUserTexts)
{
    struct Case {
        const char* technical;
        const char* expected;
    };
    const Case cases[] = {
        {"UNIQUE constraint failed: ENTIDADE.ID_ENTIDADE", "Já existe um registro com estes dados."},
        {"ORA-20001: ctb_online falhou", "Foram encontradas inconsistências na contabilização on-line."},
        {"algo que ninguém previu", "algo que ninguém previu"},
    };
    for (const Case& c : cases) {
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        q.prepare(QStringLiteral("select \"zariz.pkg_erro.mensagem_erro\"(?) mensagem"));
        q.addBindValue(QString::fromUtf8(c.technical));
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.expected)) << c.technical;
    }
    EXPECT_TRUE(scalar(QStringLiteral("select \"zariz.pkg_erro.mensagem_erro\"(NULL)")).isNull());
}

TEST_F(StoredProgramsTest, AccountingCheckRecordsAndResetsFindings)
{
    exec(QStringLiteral("insert into ZARIZ_FIS.INCONSISTENCIA_PENDENTE values "
                        "(1, 1, '2026-12-14', 'K1', 'NFE', '10', 'sem conta'), (2, 2, '2026-12-13', 'K2', 'CTE', '11', 'x')"));
    exec(QStringLiteral("select \"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia\"()"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO")).toInt(), 2);
    exec(QStringLiteral("select \"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia\"()"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ZARIZ_FIS.INCONSISTENCIA_PENDENTE")).toInt(), 0);
}

TEST_F(StoredProgramsTest, LotFunctionsAnswerFromTheLivestockTables)
{
    exec(QStringLiteral("insert into ZARIZ_VEN.ENTIDADE values (1, 'ACESSOR'), (2, 'PROPRIETARIO'), (3, 'DONO DO LOTE')"));
    exec(QStringLiteral("insert into ZARIZ_PEC.PROPRIEDADE_RURAL values (1, 'FAZENDA X', 'Dourados', 'MS')"));
    exec(QStringLiteral("insert into ZARIZ_PEC.CURRAL values (1, 'C07'), (2, 'C03')"));
    exec(QStringLiteral("insert into ZARIZ_PEC.ORDEM_COMPRA_GADO values (10, 1, 1, 2, 1), (11, 1, 1, NULL, 1)"));
    exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE values (100, 10, '2026-12-15', 1, 5, 0, NULL), "
                        "(101, 10, '2026-12-15', 2, 6, 0, NULL)"));
    exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO values (101, 3)"));
    exec(QStringLiteral("insert into ZARIZ_PEC.LOTE_ABATE_CURRAL values (1, 100, 1, 1, 5, 0, 0, 0), "
                        "(2, 100, 1, 2, 5, 0, 0, 0), (3, 100, 1, 1, 1, 0, 0, 0)"));
    exec(QStringLiteral("insert into ZARIZ_PEC.GTA values (1, 10, NULL, 'A', '111'), (2, 10, 101, NULL, '222'), "
                        "(3, 10, 100, '', '333')"));
    struct Case {
        const char* call;
        QVariant expected;
    };
    const Case cases[] = {
        {"\"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE\"(100)", QVariant()},
        {"\"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE\"(101)", QStringLiteral("DONO DO LOTE")},
        {"\"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA\"(10)", QStringLiteral("PROPRIETARIO")},
        {"\"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA\"(11)", QVariant()},
        {"\"ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_MUNICIPIO\"(100)", QStringLiteral("Dourados")},
        {"\"ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_UF\"(100)", QStringLiteral("MS")},
        {"\"ZARIZ_PEC.PKG_LOTE_ABATE.CURRAIS\"(100)", QStringLiteral("C03, C07")},
        {"\"ZARIZ_PEC.PKG_LOTE_ABATE.CURRAIS\"(101)", QVariant()},
        {"\"ZARIZ_PEC.PKG_registro_abate.GTA_LOTE_ABATE\"(10, 100)", QStringLiteral("A-111, 333")},
        {"\"ZARIZ_PEC.PKG_registro_abate.GTA_LOTE_ABATE\"(10, 101)", QStringLiteral("A-111, 222")},
    };
    for (const Case& c : cases) {
        const QVariant v = scalar(QStringLiteral("select ") + QString::fromLatin1(c.call));
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.call;
        if (!c.expected.isNull()) {
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.call;
        }
    }
}

TEST_F(StoredProgramsTest, RoleNeedsItsPassword)
{
    HostDatabase::setRolePassword(connectionName, QStringLiteral("ZARIZ_USER"), QStringLiteral("SEGREDO123"));
    exec(QStringLiteral("select \"ZARIZ.SET_ROLE\"('ZARIZ_USER', 'SEGREDO123')"));
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    EXPECT_FALSE(q.exec(QStringLiteral("select \"ZARIZ.SET_ROLE\"('ZARIZ_USER', 'errada')")));
    EXPECT_TRUE(q.lastError().databaseText().contains(QStringLiteral("ORA-01979")));
    EXPECT_FALSE(scalar(QStringLiteral("select HASH_SENHA from ZARIZ.PAPEL")).toString().contains(QStringLiteral("SEGREDO")));
}

TEST(HostDatabaseTest, MissingFolderOrFileIsAnError)
{
    TempDir dir;
    EXPECT_THROW(HostDatabase::open(dir.file(QStringLiteral("nope")), QStringLiteral("m1")), EDatabaseError);
    EXPECT_THROW(HostDatabase::open(dir.path(), QStringLiteral("m2")), EDatabaseError);
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("m2")));
}

// Every table's rows, in key order, hashed: the content of a database folder.
QByteArray contentDigest(const QString& folder)
{
    const QString name = QStringLiteral("digest-") + folder;
    HostDatabase::open(folder, name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        for (const QString& schema : hostdb::schemaNames()) {
            QSqlQuery tables(db);
            tables.exec(QStringLiteral("select name from %1.sqlite_master where type = 'table' order by name").arg(schema));
            while (tables.next()) {
                QSqlQuery rows(db);
                rows.exec(QStringLiteral("select * from %1.%2 order by 1, 2, 3").arg(schema, tables.value(0).toString()));
                while (rows.next())
                    for (int c = 0; c < rows.record().count(); ++c)
                        hash.addData(rows.value(c).toString().toUtf8() + '|');
            }
        }
    }
    HostDatabase::close(name);
    return hash.result();
}

TEST(DemoDataTest, SameSeedGivesTheSameContentAndEveryReportBranchIsPresent)
{
    TempDir a, b, c;
    hostdb::DemoOptions options;
    options.days = 2;
    options.lotsPerDay = 200;
    options.seed = 42;
    options.inconsistencies = 3;
    options.rolePassword = QStringLiteral("DEMO");
    hostdb::DemoData::generate(a.path(), options);
    hostdb::DemoData::generate(b.path(), options);
    options.seed = 43;
    hostdb::DemoData::generate(c.path(), options);
    EXPECT_EQ(contentDigest(a.path()), contentDigest(b.path()));
    EXPECT_NE(contentDigest(a.path()), contentDigest(c.path()));

    HostDatabase::open(a.path(), QStringLiteral("branches"));
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("branches"), false));
    auto count = [&](const char* sql) {
        EXPECT_TRUE(q.exec(QString::fromUtf8(sql)) && q.next()) << sql;
        return q.value(0).toInt();
    };
    // Per lot, males and females allocated: both kinds of lot and the empty one.
    const char* perLot =
        "select sum(case when M > 0 and F = 0 then 1 else 0 end), sum(case when F > 0 and M = 0 then 1 else 0 end),"
        " sum(case when M > 0 and F > 0 then 1 else 0 end), sum(case when M + F = 0 then 1 else 0 end) from ("
        " select L.ID_LOTE_ABATE, sum(case when E.SEXO = 'M' then C.QUANTIDADE else 0 end) M,"
        " sum(case when E.SEXO = 'F' then C.QUANTIDADE else 0 end) F"
        " from ZARIZ_PEC.LOTE_ABATE L join ZARIZ_PEC.LOTE_ABATE_CURRAL C on C.ID_LOTE_ABATE = L.ID_LOTE_ABATE"
        " join ZARIZ_PEC.ITEM_RECEBIMENTO_GADO I on I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO"
        " join ZARIZ_PEC.ESPECIE_GADO E on E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO group by L.ID_LOTE_ABATE)";
    ASSERT_TRUE(q.exec(QString::fromLatin1(perLot)) && q.next());
    for (int column = 0; column < 4; ++column)
        EXPECT_GT(q.value(column).toInt(), 0) << "lot pattern " << column;
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.LOTE_ABATE where ID_DESTINO_ABATE is null"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.ORDEM_COMPRA_GADO where ID_ENTIDADE_PROPRIETARIO is null"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.ORDEM_COMPRA_GADO where ID_ENTIDADE_PROPRIETARIO is not null"), 0);
    EXPECT_GT(count("select count(*) from (select ID_ORDEM_COMPRA_GADO from ZARIZ_PEC.RECEBIMENTO_GADO"
                    " group by 1 having count(distinct TEMPO_VIAGEM) > 1)"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_PEC.ACERTO_DEVOLUCAO"), 0);
    EXPECT_GT(count("select count(*) from (select DESCRICAO from ZARIZ_PEC.DESTINO_ABATE group by 1"
                    " having count(distinct PRIORIDADE) > 1)"), 0);
    EXPECT_GT(count("select count(*) from ZARIZ_FIS.EMPRESA where RAZAO_SOCIAL like '%ã%'"), 0);
    EXPECT_EQ(count("select count(*) from ZARIZ_FIS.INCONSISTENCIA_PENDENTE"), 3);
    EXPECT_GT(count("select count(*) from ZARIZ.ZARIZ_SESSION where C_VALUE is null"), 0);
    q = QSqlQuery();
    HostDatabase::close(QStringLiteral("branches"));
}

} // namespace
