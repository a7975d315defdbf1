/*
 * Checks the statement text produced when the user clicks a grid column to sort by it. One table
 * pairs a query text and a column with the exact statement expected, and several rows take the
 * result of an earlier row as their input, to follow repeated clicks. No query is run.
 */
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "lookup/OrdenaGrid.h"

namespace {

TEST(SortStatement, CutsAtTheFirstWhereAndOrderByAndTogglesTheDirection)
{
    // The direction is followed by a comment naming it, and both are part of the expected text.
    const QString asc = QStringLiteral(" ASC /* ORDER ASC */");
    const QString desc = QStringLiteral(" DESC /* ORDER DESC */");
    // The spacing is exact. When a condition is found, " where" is written after whatever stood
    // before it, so each click adds one space: two after the first, three after the second, four
    // after the third. The final CR LF is kept in a plain statement but dropped after a condition.
    // In the sub-select case only the outer WHERE is rewritten.
    const struct {
        const char* what;
        QString sql; // the query's lines joined, each ended by CR LF
        const char* field;
        QString expected;
    } cases[] = {
        {"plain statement", "SELECT a FROM t\r\n", "a", "SELECT a FROM t\r\n order by \"a\"" + asc},
        {"condition kept, letters in any case", "SELECT a FROM t WHERE x = :WordSearch\r\n", "a",
         "SELECT a FROM t  where x = :WordSearch order by \"a\"" + asc},
        {"own order list replaced", "SELECT a, b FROM t\r\nORDER BY b\r\n", "a",
         "SELECT a, b FROM t\r\n order by \"a\"" + asc},
        {"second click on the column", "SELECT a FROM t  where x = 1 order by \"a\"" + asc + "\r\n", "a",
         "SELECT a FROM t   where x = 1 order by \"a\"" + desc},
        {"third click on the column", "SELECT a FROM t   where x = 1 order by \"a\"" + desc + "\r\n", "a",
         "SELECT a FROM t    where x = 1 order by \"a\"" + asc},
        {"another column starts ascending", "SELECT a, b FROM t order by \"a\"" + asc + "\r\n", "b",
         "SELECT a, b FROM t  order by \"b\"" + asc},
        {"own order list exactly the column: no order by", "SELECT a FROM t ORDER BY \"a\"\r\n", "a",
         "SELECT a FROM t "},
        {"double quote in the name doubled", "SELECT x \"Na\"\"me\" FROM t\r\n", "Na\"me",
         "SELECT x \"Na\"\"me\" FROM t\r\n order by \"Na\"\"me\"" + asc},
        {"\"where\" inside a column name is the first one", "SELECT Somewhere, b FROM t WHERE b > 0\r\n", "b",
         "SELECT Some where b FROM t WHERE b > 0 order by \"b\"" + asc},
        {"sub-select", "SELECT a FROM t WHERE a IN (SELECT a FROM u WHERE c = 1)\r\n", "a",
         "SELECT a FROM t  where a IN (SELECT a FROM u WHERE c = 1) order by \"a\"" + asc},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sortedStatement(c.sql, QString::fromUtf8(c.field)), c.expected) << c.what;
}

} // namespace
