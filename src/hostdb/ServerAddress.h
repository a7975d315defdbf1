#pragma once
// Naming a host database: a folder (the embedded SQLite database) or a
// PostgreSQL connection URL ("postgresql://user@host:port/database?...").
// A URL never carries a password: it may stand on a command line that every
// user can read; libpq takes the password from PGPASSWORD or ~/.pgpass.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace hostdb {

// True for "postgresql://" and "postgres://" addresses.
bool isServerAddress(const QString& location);

// The connection settings of a server address, as libpq reads them
// (keyword, value), only those given. Throws EDatabaseError for an address
// libpq cannot read or one that holds a password.
std::vector<std::pair<QString, QString>> serverSettings(const QString& url);

// The address for messages: the URL without anything secret in it.
QString displayAddress(const QString& location);

} // namespace hostdb
