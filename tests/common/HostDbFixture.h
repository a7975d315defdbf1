#pragma once
// A fresh host database (a folder, or a database on the test server) with one
// connection handed to the engine.
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestHostDatabase.h"
#include "datalayer/Engine.h"
#include "hostdb/HostDatabase.h"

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

    // Runs one statement on the host's connection; fails the test on error.
    void exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    }
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
            return {};
        }
        return q.value(0);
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
