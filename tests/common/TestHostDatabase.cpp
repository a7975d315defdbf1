/*
 * Gives each test object a database of its own: a path in its private folder on the embedded
 * backend, or a newly created database on the test server. The constructor fixes both addresses,
 * and create() and generate() then work through the owner's one. Server databases are created and
 * dropped from a session on "postgres", because PostgreSQL cannot drop the database a session is
 * connected to.
 */
#include "TestHostDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>

#include "hostdb/HostDatabase.h"
#include "hostdb/PgSession.h"

namespace testdb {

bool onServer()
{
    return qEnvironmentVariable("ANTEMORTEM_TEST_BACKEND").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

QString TestHostDatabase::serverFolder()
{
    // Runs once per process; if it throws, the static stays uninitialised and the next call tries
    // again.
    static const QString folder = [] {
        const QString stateFile = qEnvironmentVariable("ANTEMORTEM_TEST_PG_STATE");
        QFile state(stateFile);
        if (stateFile.isEmpty() || !state.open(QIODevice::ReadOnly))
            throw std::runtime_error("No PostgreSQL test server: ANTEMORTEM_TEST_PG_STATE does not name the file that "
                                     "scripts/pg-test-cluster.sh start wrote (run the suite through ctest).");
        const QString dir = QString::fromUtf8(state.readAll()).trimmed();
        // Every libpq connection of this process and its children finds the
        // workstation login's password there.
        qputenv("PGPASSFILE", QDir(dir).filePath(QStringLiteral("pgpass")).toUtf8());
        return dir;
    }();
    return folder;
}

QString TestHostDatabase::serverAddress(const QString& database, const QString& user)
{
    // The host value is a folder, so libpq connects through the Unix socket in it.
    return QStringLiteral("postgresql://%1@/%2?host=%3&port=5432").arg(user, database, serverFolder());
}

TestHostDatabase::TestHostDatabase()
{
    if (!onServer()) {
        location_ = ownerLocation_ = folder_.file(QStringLiteral("db"));
        return;
    }
    static QAtomicInt counter;
    // The process id keeps parallel test programs apart and the counter the objects within one:
    // the first object of process 4321 gets t_4321_0.
    databaseName_ = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    hostdb::PgSession admin(serverAddress(QStringLiteral("postgres"), QStringLiteral("postgres")));
    // A leftover from an earlier process with the same id would make CREATE fail.
    admin.exec("DROP DATABASE IF EXISTS " + databaseName_.toUtf8() + " WITH (FORCE)");
    admin.exec("CREATE DATABASE " + databaseName_.toUtf8());
    location_ = serverAddress(databaseName_, QStringLiteral("zariz_app"));
    ownerLocation_ = serverAddress(databaseName_, QStringLiteral("postgres"));
}

TestHostDatabase::~TestHostDatabase()
{
    if (databaseName_.isEmpty())
        return;
    // An exception that left the destructor would end the whole test program.
    try {
        hostdb::PgSession admin(serverAddress(QStringLiteral("postgres"), QStringLiteral("postgres")));
        admin.exec("DROP DATABASE IF EXISTS " + databaseName_.toUtf8() + " WITH (FORCE)");
    } catch (...) {
        // The server went away with the test: nothing left to drop.
    }
}

void TestHostDatabase::create()
{
    hostdb::HostDatabase::create(ownerLocation_);
}

void TestHostDatabase::generate(const hostdb::DemoOptions& options)
{
    hostdb::DemoData::generate(ownerLocation_, options);
}

} // namespace testdb
