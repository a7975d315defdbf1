#pragma once
// Fixtures of the export tests: a small typed table on an in-memory SQLite
// database behind the alias "Data_Base", a query over it, message boxes
// answered and recorded, and the module's number and date formats set to
// the Brazilian ones.
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

#include "data/FormatSettings.h"
#include "datalayer/Database.h"
#include "datalayer/Engine.h"
#include "datalayer/Query.h"
#include "platform/MessageBox.h"

class SqliteAlias {
public:
    // `statements` build the tables.
    explicit SqliteAlias(const QStringList& statements)
    {
        static int serial = 0;
        connectionName_ = QStringLiteral("export_%1").arg(++serial);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
            db.setDatabaseName(QStringLiteral(":memory:"));
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString& statement : statements)
                EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
        }
        handle_ = DbEngine::instance().registerConnection(connectionName_, SqlDialect::SQLite);
        database_ = std::make_unique<TDatabase>();
        database_->SetDatabaseName(QStringLiteral("Data_Base"));
        database_->SetHandle(handle_);
    }
    ~SqliteAlias()
    {
        database_.reset();
        DbEngine::instance().unregisterConnection(handle_);
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    SqliteAlias(const SqliteAlias&) = delete;
    SqliteAlias& operator=(const SqliteAlias&) = delete;

    void exec(const QString& statement)
    {
        QSqlQuery q(QSqlDatabase::database(connectionName_));
        EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
    }

private:
    QString connectionName_;
    hDBIDb handle_ = nullptr;
    std::unique_ptr<TDatabase> database_;
};

// Lots: a whole number, a decimal, a date, texts; the second row is all Null
// but its lot.
inline QStringList lotTable()
{
    return {
        "CREATE TABLE Lote (LOTE INTEGER, PESO REAL, DATA_ABATE DATE, NOME TEXT, CODIGO TEXT, OBS TEXT)",
        "INSERT INTO Lote VALUES (1, 450.5, '2026-12-15', 'Fazenda Boa Vista', '00123', '16/12/2026')",
        "INSERT INTO Lote VALUES (2, NULL, NULL, NULL, NULL, NULL)",
        "INSERT INTO Lote VALUES (3, 12.25, '2026-12-16', 'Ação e Cia', '12,5', 'texto')",
    };
}

inline std::unique_ptr<TQuery> openLots()
{
    auto query = std::make_unique<TQuery>();
    query->SetDatabaseName(QStringLiteral("Data_Base"));
    query->SetSQL(QStringLiteral("SELECT LOTE, PESO, DATA_ABATE, NOME, CODIGO, OBS FROM Lote ORDER BY LOTE"));
    query->Open();
    return query;
}

// Records every message box and answers with the queued answers (then No).
class MessageRecorder {
public:
    MessageRecorder()
    {
        previous_ = platform::setMessageResponder([this](const platform::MessageRequest& request) {
            requests.push_back(request);
            if (answers.empty())
                return platform::MessageResult::No;
            const platform::MessageResult answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~MessageRecorder() { platform::setMessageResponder(std::move(previous_)); }

    QStringList texts() const
    {
        QStringList out;
        for (const auto& r : requests)
            out << r.text;
        return out;
    }

    std::vector<platform::MessageRequest> requests;
    std::deque<platform::MessageResult> answers;

private:
    platform::MessageResponder previous_;
};

// The module's Brazilian number and date formats while the object lives.
class BrazilianFormats {
public:
    BrazilianFormats() : saved_(moduleFormatSettings())
    {
        moduleFormatSettings().numberLocale = QLocale(QLocale::Portuguese, QLocale::Brazil);
        moduleFormatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
    }
    ~BrazilianFormats() { moduleFormatSettings() = saved_; }

private:
    FormatSettings saved_;
};
