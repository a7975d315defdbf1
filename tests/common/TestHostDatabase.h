#pragma once
// The host database a test works on. The suites that reach the database run
// twice under ctest: on the embedded SQLite database, and with
// ANTEMORTEM_TEST_BACKEND=postgresql on the throwaway PostgreSQL server that
// the ctest fixture started (its folder named in the file ANTEMORTEM_TEST_PG_STATE).
#include <QString>

#include "TempDir.h"
#include "hostdb/DemoData.h"

namespace testdb {

// True when this run's tests work on the PostgreSQL server.
bool onServer();

class TestHostDatabase {
public:
    TestHostDatabase();
    ~TestHostDatabase(); // removes the folder or drops the server database
    TestHostDatabase(const TestHostDatabase&) = delete;
    TestHostDatabase& operator=(const TestHostDatabase&) = delete;

    // An empty host database (schemas, programs and reference rows).
    void create();
    // A host database with demo data.
    void generate(const hostdb::DemoOptions& options = {});

    // How a workstation names the database: the folder, or the server
    // address with the workstation's login (its password comes from PGPASSFILE).
    const QString& location() const { return location_; }
    // The same with the owner's login (a superuser on the test server).
    const QString& ownerLocation() const { return ownerLocation_; }
    // A private folder of the test's for files.
    const TempDir& folder() const { return folder_; }

    // The server's socket folder and this test's database name (server only).
    static QString serverFolder();
    const QString& databaseName() const { return databaseName_; }
    // An address on the test server for any database and login.
    static QString serverAddress(const QString& database, const QString& user);

private:
    TempDir folder_;
    QString databaseName_;
    QString location_;
    QString ownerLocation_;
};

} // namespace testdb
