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
    };
    for (const Case& c : cases)
        EXPECT_EQ(errors::redactSecrets(c.text, c.secrets), c.expected) << c.label;
}

} // namespace
