// Passwords hidden in technical texts: parameter assignments by name, and the
// values the module knows wherever they appear.
#include <gtest/gtest.h>

#include "ErrorsTestSupport.h"
#include "errors/SecretRedaction.h"

namespace {

TEST(SecretRedactionTest, HidesPasswordAssignmentsAndKnownValues)
{
    struct Case {
        const char* label;
        QString text;
        QStringList secrets;
        QString expected;
    } cases[] = {
        {"parameter line", "USER NAME=zariz\nPASSWORD=abc def\nLANGUAGE=1", {},
         "USER NAME=zariz\nPASSWORD=********\nLANGUAGE=1"},
        {"any case, a name that contains it, up to ';'", "Server=x;RolePassword = p@ss;Role=ZARIZ_USER", {},
         "Server=x;RolePassword = ********;Role=ZARIZ_USER"},
        {"a name going on with a letter beyond ASCII", "PASSWORDÉ=segredo\nfim", {}, "PASSWORDÉ=********\nfim"},
        {"CR LF ends the value", "password=segredo\r\nfim", {}, "password=********\r\nfim"},
        {"an empty value stays empty", "PASSWORD=\nfim", {}, "PASSWORD=\nfim"},
        {"a known value anywhere", "IDENTIFIED BY \"Papel#1\" failed", {"Papel#1"}, "IDENTIFIED BY \"********\" failed"},
        {"a longer value containing a shorter one is hidden whole", "x abc123 y abc z", {"abc", "abc123"},
         "x ******** y ******** z"},
        {"nothing to hide", "ORA-00001: unique constraint", {"", "zzz"}, "ORA-00001: unique constraint"},
        {"an address's password", "Cannot open postgresql://estacao:s3gr3do@db.local:5432/zariz now", {},
         "Cannot open postgresql://estacao:********@db.local:5432/zariz now"},
        {"an address's password holding '@' and '?'", "at postgres://u:a@b?c@host/db", {}, "at postgres://u:********@host/db"},
        {"a host's port is no password", "postgresql://db.local:5432/zariz?user=a@b", {},
         "postgresql://db.local:5432/zariz?user=a@b"},
        {"a hidden assignment joining an address to what follows its ';'", "s://u:k@hpassword=x rest;tT@h", {},
         "s://u:********@h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errors::redactSecrets(c.text, c.secrets), c.expected) << c.label;
}

// The passwords an address carries, as written and decoded, so that a
// message repeating a piece of the address (libpq quotes a badly encoded
// token alone) hides them too.
TEST(SecretRedactionTest, FindsThePasswordsOfAnAddressOrConnectionString)
{
    struct Case {
        const char* label;
        QString address;
        QStringList secrets;
    } cases[] = {
        {"user information", "postgresql://estacao:Ws%ZZsecret@host/zariz", {"Ws%ZZsecret"}},
        {"percent-encoded", "postgresql://estacao:s%40cr%20t@host/zariz", {"s%40cr%20t", "s@cr t"}},
        {"an '@' of its own", "postgres://u:p@ss@host", {"p@ss"}},
        {"query parameter", "postgresql://u@host/zariz?sslmode=disable&password=se%3Bgredo&x=1",
         {"se%3Bgredo", "se;gredo"}},
        {"keyword string", "host=/run/pg dbname=zariz password=segredo user=u", {"segredo"}},
        {"quoted keyword with escapes", "host=x password = 'se \\'gr\\\\edo' user=u",
         {"se \\'gr\\\\edo", "se 'gr\\edo"}},
        {"no user information", "postgresql://host:5432/zariz?user=u", {}},
        {"no password", "postgresql://estacao@host/zariz", {}},
        {"a folder", "/var/lib/zariz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errors::addressSecrets(c.address), c.secrets) << c.label;

    // A message about an address keeps its words after a "password=".
    const QString address = QStringLiteral("postgresql://u@h/db?password=Ws%ZZsecret");
    EXPECT_EQ(errors::redactAddressSecrets(QStringLiteral("Cannot open %1: invalid percent-encoded token: \"Ws%ZZsecret\"")
                                               .arg(address),
                                           errors::addressSecrets(address)),
              QStringLiteral("Cannot open postgresql://u@h/db?password=********: invalid percent-encoded token: \"********\""));
}

} // namespace
