#pragma once
// Keeps passwords out of the texts the module shows, copies or hands to the
// database. A technical error text may carry connection details: parameter
// lines such as "PASSWORD=..." and the values of the passwords the module
// knows (the log-in's and the database role's).
#include <QString>
#include <QStringList>
#include <exception>

namespace errors {

// What stands in for a hidden value.
inline constexpr const char* kHiddenValue = "********";

// The password values the module holds right now: the values of Database1's
// parameters whose name contains PASSWORD, and the passwords of the
// stand-alone connection settings. Empty values are left out.
QStringList knownSecrets();

// `text` with the value of every "...PASSWORD...=value" assignment (up to
// the end of its line or a ';'), the password of every address written as
// "scheme://user:password@host" and every occurrence of one of `secrets`
// replaced by kHiddenValue. Names are matched without regard to case.
QString redactSecrets(const QString& text, const QStringList& secrets);

// `text` with every occurrence of one of `secrets` and the password of
// every address written as "scheme://user:password@host" replaced by
// kHiddenValue, and nothing else changed: for messages about an address,
// whose words after a "password=" must stay readable.
QString redactAddressSecrets(const QString& text, const QStringList& secrets);

// The passwords a database address or connection string carries, as
// written and percent-decoded: the user information's password of a URL
// ("postgresql://user:password@host/..."), the value of a "password=" query
// parameter and of a "password = value" or "password='va lue'" keyword.
// A message may repeat them in pieces the patterns of redactSecrets() do not
// recognize (libpq quotes a badly encoded token alone), so a program hands
// them to redactAddressSecrets() for everything it prints about that address.
QStringList addressSecrets(const QString& address);
// The same with knownSecrets().
QString redactSecrets(const QString& text);

// The message of an exception: the module's own message for an Exception,
// what() otherwise.
QString messageOf(const std::exception& error);

} // namespace errors
