#pragma once
// A host database with the shared data module attached to it, a log of the
// statements that reach the database, and the module's modal windows and
// message boxes answered by recorders instead of waiting for a user.
#include <QDialog>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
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

// Every statement run on one connection, with its bound values.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db) : db_(db) { sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementLog::traced, this); }
    ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    QStringList statements;

    // The module's steps of error handling, in the order they ran.
    QStringList steps() const
    {
        static const std::pair<const char*, const char*> kinds[] = {
            {"\"ZARIZ.PKG_ERRO.MENSAGEM_ERRO\"(", "mensagem_erro"},
            {"\"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()", "grava"},
            {"substr(i.DESCRICAO_ERRO, 1, 250)", "lista"},
            {"\"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA\"()", "zera"},
            {"DELETE FROM ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO", "apaga"},
        };
        QStringList out;
        for (const QString& sql : statements)
            for (const auto& [text, label] : kinds)
                if (sql.contains(QString::fromLatin1(text)))
                    out << QString::fromLatin1(label);
        return out;
    }

private:
    static int traced(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<StatementLog*>(context);
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        self->statements << QString::fromUtf8(expanded ? expanded : sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        sqlite3_free(expanded);
        return 0;
    }
    sqlite3* db_;
};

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
        log = std::make_unique<StatementLog>(hostdb::HostDatabase::nativeHandle(connectionName));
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
        q.prepare(QStringLiteral("insert into ZARIZ_FIS.INCONSISTENCIA_PENDENTE "
                                 "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) values (?, ?, ?, ?, ?, ?)"));
        for (const QVariant& v : {QVariant(company), QVariant(date), QVariant(key), QVariant(kind), QVariant(document),
                                  QVariant(description)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    int rows(const char* table) { return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(); }

    std::unique_ptr<TDataModule_Library> dataModule;
    std::unique_ptr<StatementLog> log;
    std::unique_ptr<WindowResponders> responders;
};
