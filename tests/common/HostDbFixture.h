#pragma once
// A fresh host database folder with one connection handed to the engine.
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "datalayer/Engine.h"
#include "hostdb/HostDatabase.h"

class HostDbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::HostDatabase::create(dir.path());
        connectionName = QStringLiteral("host-%1").arg(++counter());
        handle = hostdb::HostDatabase::openHandle(dir.path(), connectionName);
    }
    void TearDown() override { hostdb::HostDatabase::closeHandle(handle); }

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

    TempDir dir;
    QString connectionName;
    hDBIDb handle = nullptr;
};
