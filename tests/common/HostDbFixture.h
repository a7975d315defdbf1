#pragma once
// A fresh host database (a folder, or a database on the test server) with one
// connection handed to the engine.
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestHostDatabase.h"
#include "datalayer/Engine.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/PgSession.h"

// A statement written for the embedded database as this run's backend spells
// it: on the server a stored program "SCHEMA.PACKAGE.PROGRAM"() is
// schema.package_program().
inline QString backendSpelling(QString sql)
{
    if (!testdb::onServer())
        return sql;
    static const QRegularExpression program(QStringLiteral("\"(ZARIZ[A-Z_]*)\\.([A-Z_.]+)\"\\("));
    QRegularExpressionMatch m;
    while ((m = program.match(sql)).hasMatch())
        sql.replace(m.capturedStart(), m.capturedLength(),
                    m.captured(1).toLower() + QLatin1Char('.') + m.captured(2).toLower().replace(QLatin1Char('.'), QLatin1Char('_'))
                        + QLatin1Char('('));
    return sql;
}

class HostDbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        database_.create();
        connectionName = QStringLiteral("host-%1").arg(++counter());
        handle = hostdb::HostDatabase::openHandle(location(), connectionName);
    }
    void TearDown() override { hostdb::HostDatabase::closeHandle(handle); }

    // How the host names its database.
    const QString& location() const { return database_.location(); }
    bool onServer() const { return testdb::onServer(); }

    // A statement written for the embedded database as this run's backend spells it.
    static QString dialect(const QString& sql) { return backendSpelling(sql); }

    // Runs one statement on the host's connection; fails the test on error.
    void exec(const QString& text)
    {
        const QString sql = dialect(text);
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    }
    QVariant scalar(const QString& text)
    {
        const QString sql = dialect(text);
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
            return {};
        }
        return q.value(0);
    }
    // The first value of a statement that sees every workstation's rows: on
    // the server the owner's login, which row-level security does not bind.
    QString ownerValue(const QString& sql)
    {
        if (!onServer())
            return scalar(sql).toString();
        hostdb::PgSession owner(database_.ownerLocation());
        return owner.value(sql.toUtf8());
    }
    // Runs statements as the owner (server only: grants, faults to stage).
    void ownerExec(const QString& sql)
    {
        hostdb::PgSession owner(database_.ownerLocation());
        owner.exec(sql.toUtf8());
    }
    static int& counter()
    {
        static int n = 0;
        return n;
    }

    testdb::TestHostDatabase database_;
    const TempDir& dir = database_.folder();
    QString connectionName;
    hDBIDb handle = nullptr;
};
