/*
 * Gives a test its own company table and takes it down again. The constructor fills the table,
 * registers the connection with DbEngine and passes the handle to a TDatabase; the destructor
 * undoes this in reverse, so nothing still holds the handle or the connection when it goes.
 */
#pragma once
// A small company table on an in-memory SQLite database, reached through the
// alias "Data_Base" as the module's queries reach the host's database.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

#include "datalayer/Database.h"

class CompanyDatabase {
public:
    // rows: "code, 'name'" value lists
    explicit CompanyDatabase(std::initializer_list<const char*> rows)
    {
        // Qt keeps connections by name for the whole process, so each instance takes a new one:
        // companies_1, then companies_2.
        static int serial = 0;
        connectionName_ = QStringLiteral("companies_%1").arg(++serial);
        {
            // db and q end with this block, because removeDatabase needs every copy of the
            // connection gone.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
            db.setDatabaseName(QStringLiteral(":memory:"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec("CREATE TABLE Empresa (Codigo_Empresa INTEGER, Razao_Social TEXT)"));
            for (const char* row : rows)
                EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Empresa VALUES (%1)").arg(QString::fromUtf8(row))));
        }
        handle_ = DbEngine::instance().registerConnection(connectionName_, SqlDialect::SQLite);
        database_ = std::make_unique<TDatabase>();
        database_->SetDatabaseName(QStringLiteral("Data_Base"));
        database_->SetHandle(handle_);
    }

    ~CompanyDatabase()
    {
        database_.reset();
        DbEngine::instance().unregisterConnection(handle_);
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }

    CompanyDatabase(const CompanyDatabase&) = delete;
    CompanyDatabase& operator=(const CompanyDatabase&) = delete;

private:
    QString connectionName_;
    hDBIDb handle_ = nullptr;
    std::unique_ptr<TDatabase> database_;
};
