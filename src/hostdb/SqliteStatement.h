#pragma once
// Small RAII helpers over the SQLite C API, used where the host database
// works below Qt SQL (stored programs, bulk generation).
#include <QString>
#include <sqlite3.h>
#include <string>

#include "datalayer/Exceptions.h"

namespace hostdb {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }

    SqliteStatement& bind(int index, sqlite3_int64 value)
    {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    SqliteStatement& bind(int index, const std::string& text)
    {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqliteStatement& bindNull(int index)
    {
        sqlite3_bind_null(stmt_, index);
        return *this;
    }
    // Runs a statement that returns no rows, then resets it for the next use.
    void run()
    {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db_)));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

inline void execSql(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw EDatabaseError(message);
    }
}

} // namespace hostdb
