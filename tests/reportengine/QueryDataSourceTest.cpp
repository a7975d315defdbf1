#include <QDateTime>
#include <QSqlDatabase>
#include <gtest/gtest.h>

#include "Database.h"
#include "Engine.h"
#include "Query.h"
#include "QueryDataSource.h"

using namespace reportengine;

TEST(QueryDataSource, ReadsTheQueryResultAsTheDataLayerTypesIt)
{
    const QString connectionName = QStringLiteral("report_query_source");
    {
        QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        sqlite.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(sqlite.open());
    }
    hDBIDb handle = DbEngine::instance().registerConnection(connectionName, SqlDialect::SQLite);
    {
        TDatabase database;
        database.SetDatabaseName(QStringLiteral("REPORT_SOURCE_DB"));
        database.SetHandle(handle);
        TQuery query;
        query.SetDatabaseName(QStringLiteral("report_source_db"));
        query.SetSQL(QStringLiteral("select 'LOTE A' as NOME, 12.5 as PESO, 7 as QTD, '2024-03-15' as DIA, null as NADA "
                                    "union all select 'LOTE B', 3, 8, '2024-03-16', null"));
        query.DeclareFieldType(QStringLiteral("DIA"), TFieldType::DateTime); // an expression: SQLite types none
        QueryDataSource rows(query);
        EXPECT_EQ(rows.rowCount(), 0); // not open yet
        query.Open();
        ASSERT_EQ(rows.rowCount(), 2);
        EXPECT_EQ(rows.fieldIndex(QStringLiteral("peso")), 1);
        EXPECT_EQ(rows.fieldIndex(QStringLiteral("OUTRO")), -1);
        EXPECT_EQ(rows.value(1, QStringLiteral("NOME")), QVariant(QStringLiteral("LOTE B")));
        EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("PESO")).toDouble(), 12.5);
        EXPECT_EQ(rows.value(0, QStringLiteral("DIA")).typeId(), QMetaType::QDateTime);
        EXPECT_EQ(rows.value(0, QStringLiteral("DIA")).toDateTime().date(), QDate(2024, 3, 15));
        EXPECT_TRUE(rows.value(0, QStringLiteral("NADA")).isNull());
        EXPECT_FALSE(rows.value(5, QStringLiteral("NOME")).isValid());
        query.Next();
        EXPECT_EQ(query.RecNo(), 2); // reading the rows leaves the cursor alone
        rows.value(0, 0);
        EXPECT_EQ(query.RecNo(), 2);
        query.Close();
        database.SetHandle(nullptr);
    }
    DbEngine::instance().unregisterConnection(handle);
    QSqlDatabase::removeDatabase(connectionName);
}
