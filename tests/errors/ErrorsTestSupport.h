#pragma once
// A host database with the shared data module attached to it, a log of the
// statements that reach the database, and the module's modal windows and
// message boxes answered by recorders instead of waiting for a user.
#include <QDialog>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

#include "HostDbFixture.h"
#include "data/DataModuleLibrary.h"
#include "datalayer/Database.h"
#include "errors/ModalShow.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *out << '}';
}

// Every statement the module sent on one connection, with its bound values,
// in the order they ran.
class StatementLog {
public:
    // SQLite's trace hook on an embedded connection; on a server connection,
    // libpq's trace of the messages the client sends.
    static std::unique_ptr<StatementLog> on(const QString& connectionName);
    virtual ~StatementLog() = default;

    QStringList& statements()
    {
        collect();
        return statements_;
    }
    void clear() { statements().clear(); }

    // The module's steps of error handling, in the order they ran.
    QStringList steps()
    {
        static const std::pair<const char*, const char*> kinds[] = {
            {"\"ZARIZ.PKG_ERRO.MENSAGEM_ERRO\"(", "mensagem_erro"},
            {"\"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()", "grava"},
            {"substr(i.DESCRICAO_ERRO, 1, 250)", "lista"},
            {"\"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"()", "zera"},
            {"DELETE FROM ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO", "apaga"},
        };
        QStringList out;
        for (const QString& sql : statements())
            for (const auto& [text, label] : kinds)
                if (sql.contains(backendSpelling(QString::fromLatin1(text))))
                    out << QString::fromLatin1(label);
        return out;
    }

protected:
    StatementLog() = default;
    // Brings the log up to date (a trace read from a file).
    virtual void collect() {}
    QStringList statements_;
};

class SqliteStatementLog : public StatementLog {
public:
    explicit SqliteStatementLog(sqlite3* db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SqliteStatementLog::traced, this); }
    ~SqliteStatementLog() override { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    SqliteStatementLog(const SqliteStatementLog&) = delete;
    SqliteStatementLog& operator=(const SqliteStatementLog&) = delete;

private:
    static int traced(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<SqliteStatementLog*>(context);
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        self->statements_ << QString::fromUtf8(expanded ? expanded : sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        sqlite3_free(expanded);
        return 0;
    }
    sqlite3* db_;
};

// libpq writes every protocol message of the connection to a file; a simple
// query message ("Query", its text exactly length - 5 bytes long) is what Qt's
// driver sends. A prepared statement reaches the log when it is executed, as
// its text followed by the values it was executed with.
class ServerStatementLog : public StatementLog {
public:
    explicit ServerStatementLog(PGconn* conn) : conn_(conn), file_(std::tmpfile())
    {
        if (!file_)
            throw std::runtime_error("no temporary file for the statement log");
        PQtrace(conn_, file_);
        PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~ServerStatementLog() override
    {
        PQuntrace(conn_);
        std::fclose(file_);
    }
    ServerStatementLog(const ServerStatementLog&) = delete;
    ServerStatementLog& operator=(const ServerStatementLog&) = delete;

private:
    void collect() override
    {
        std::fflush(file_);
        std::fseek(file_, 0, SEEK_END);
        const long end = std::ftell(file_);
        QByteArray fresh(end - read_, Qt::Uninitialized);
        std::fseek(file_, read_, SEEK_SET);
        fresh.resize(static_cast<qsizetype>(std::fread(fresh.data(), 1, fresh.size(), file_)));
        read_ += fresh.size();
        pending_ += fresh;

        static const QRegularExpression message(QStringLiteral("(?:^|\\n)F\\t(\\d+)\\tQuery\\t \""));
        // Messages are matched on bytes: the length counts bytes.
        const QString latin = QString::fromLatin1(pending_);
        qsizetype used = 0;
        for (;;) {
            const QRegularExpressionMatch m = message.match(latin, used);
            if (!m.hasMatch())
                break;
            const qsizetype textLength = m.captured(1).toLongLong() - 5;
            if (m.capturedEnd() + textLength > pending_.size())
                break; // the rest of it is not written yet
            query(QString::fromUtf8(pending_.mid(m.capturedEnd(), textLength)));
            used = m.capturedEnd() + textLength;
        }
        pending_.remove(0, used);
    }

    void query(const QString& text)
    {
        static const QRegularExpression prepare(QStringLiteral("^PREPARE (\\S+) AS (.*)$"),
                                                QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression execute(QStringLiteral("^EXECUTE (\\S+)(?: \\((.*)\\))?$"),
                                                QRegularExpression::DotMatchesEverythingOption);
        if (const auto p = prepare.match(text); p.hasMatch())
            prepared_[p.captured(1)] = p.captured(2);
        else if (const auto e = execute.match(text); e.hasMatch())
            statements_ << prepared_.value(e.captured(1), text) + (e.captured(2).isEmpty() ? QString() : QStringLiteral(" -- ") + e.captured(2));
        else if (!text.startsWith(QLatin1String("DEALLOCATE ")))
            statements_ << text;
    }

    PGconn* conn_;
    FILE* file_;
    long read_ = 0;
    QByteArray pending_;
    QHash<QString, QString> prepared_;
};

inline std::unique_ptr<StatementLog> StatementLog::on(const QString& connectionName)
{
    if (!testdb::onServer())
        return std::make_unique<SqliteStatementLog>(hostdb::HostDatabase::nativeHandle(connectionName));
    const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw std::runtime_error(std::string("not a PostgreSQL connection: ") + handle.typeName());
    return std::make_unique<ServerStatementLog>(*static_cast<PGconn* const*>(handle.constData()));
}

// What a modal window looked like when it was shown.
struct ShownWindow {
    QString name;
    QDialog* window;
};

// Answers the module's modal windows and message boxes while it lives,
// recording what they showed.
class WindowResponders {
public:
    WindowResponders()
    {
        previousModal_ = errors::setModalResponder([this](QDialog& window) {
            shown.push_back({window.objectName(), &window});
            if (onShow)
                onShow(window);
            return result;
        });
        previousMessage_ = platform::setMessageResponder([this](const platform::MessageRequest& request) {
            messageBoxes << request.text;
            return platform::MessageResult::Ok;
        });
    }
    ~WindowResponders()
    {
        errors::setModalResponder(previousModal_);
        platform::setMessageResponder(previousMessage_);
    }
    WindowResponders(const WindowResponders&) = delete;
    WindowResponders& operator=(const WindowResponders&) = delete;

    std::vector<ShownWindow> shown;
    std::function<void(QDialog&)> onShow;
    int result = QDialog::Accepted; // the answer of every window
    QStringList messageBoxes;

private:
    errors::ModalResponder previousModal_;
    platform::MessageResponder previousMessage_;
};

class ErrorsFixture : public HostDbFixture {
protected:
    void SetUp() override
    {
        HostDbFixture::SetUp();
        exec(QStringLiteral("insert into ZARIZ_FIS.EMPRESA values (12, 'Frigorífico são joão ltda', 'Campo Grande', 'MS', '1234')"));
        dataModule = std::make_unique<TDataModule_Library>(nullptr, dir.path());
        DataModule_Library = dataModule.get();
        dataModule->Database1->SetHandle(handle);
        log = StatementLog::on(connectionName);
        responders = std::make_unique<WindowResponders>();
    }
    void TearDown() override
    {
        responders.reset();
        // Windows the application object owns (released lists) go with the test.
        platform::Application::instance().releaseOwnedWidgets();
        log.reset();
        DataModule_Library = nullptr;
        dataModule.reset();
        HostDbFixture::TearDown();
    }

    // Findings the accounting check left: (company, ISO date, key, kind, document, description).
    void addPending(int company, const QString& date, const QString& key, const QString& kind,
                    const QString& document, const QString& description)
    {
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        // The next number, as SQLite's INTEGER PRIMARY KEY would give it.
        q.prepare(QStringLiteral("insert into ZARIZ_FIS.INCONSISTENCIA_PENDENTE "
                                 "(ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                 "select coalesce(max(ID_INCONSISTENCIA), 0) + 1, ?, ?, ?, ?, ?, ? "
                                 "from ZARIZ_FIS.INCONSISTENCIA_PENDENTE"));
        for (const QVariant& v : {QVariant(company), QVariant(date), QVariant(key), QVariant(kind), QVariant(document),
                                  QVariant(description)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // A change of tables or of rows the workstation may only read: on the
    // server it is the owner's (the SQLite file takes it from anyone).
    void ownerChange(const QString& sql)
    {
        if (onServer())
            ownerExec(dialect(sql));
        else
            exec(sql);
    }
    int rows(const char* table) { return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(); }

    std::unique_ptr<TDataModule_Library> dataModule;
    std::unique_ptr<StatementLog> log;
    std::unique_ptr<WindowResponders> responders;
};
