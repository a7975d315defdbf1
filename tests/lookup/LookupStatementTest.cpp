/*
 * Checks the SQL text that a lookup builds for a search, from the smallest piece to the whole
 * statement. The first test covers the comparison alone, the second the full WHERE condition for
 * each dialect and letter case, and the third the laid-out statement whose condition and order are
 * replaced as the user searches and sorts. Only strings are compared and no database is opened, so
 * spaces, quotes and casts must match exactly.
 */
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "lookup/LookupStatement.h"

namespace {

using namespace LookupStatement;

// The three words become LIKE with the % after, before or on both sides of the value; other
// operators are written as they come. The result ends in a space.
TEST(LookupStatement, PredicadoTrimsAndKeepsTheValueOneLiteral)
{
    // Quotes in the value are doubled, so it cannot end the literal early. In the last case the
    // three quotes at the start are the opening one and the doubled one that was typed.
    const struct {
        const char* op;
        const char* value;
        const char* expected;
    } cases[] = {
        {"Iniciado", "ABC", "LIKE 'ABC%' "},
        {"Finalizado", "ABC", "LIKE '%ABC' "},
        {"Contendo", "\t abc \n", "LIKE '%abc%' "},
        {"<>", " 5 ", "<> '5' "},
        {">=", "10", ">= '10' "},
        {"Contendo", "D'Oeste", "LIKE '%D''Oeste%' "},
        {"=", "'; DROP TABLE empresa; --", "= '''; DROP TABLE empresa; --' "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Predicado(QString::fromUtf8(c.op), QString::fromUtf8(c.value)), QString::fromUtf8(c.expected))
            << c.op << " " << c.value;
}

TEST(LookupStatement, ConditionFollowsTheLetterCaseAndTheDialect)
{
    // The name holds a space, an accent and double quotes. Quoted as an identifier it ends in
    // three double quotes: the inner one doubled, then the closing one.
    const QString column = QStringLiteral("Razão \"Social\"");
    // Only the plain letters of the value change case: "são" becomes "SãO" here, and "ABÇ" becomes
    // "abÇ" below.
    EXPECT_EQ(searchCondition(SqlDialect::Oracle, LetterCase::Upper, column, "Iniciado", QStringLiteral("são")),
              QStringLiteral("WHERE Upper(\"Razão \"\"Social\"\"\") LIKE 'SãO%' "));
    EXPECT_EQ(searchCondition(SqlDialect::Oracle, LetterCase::Lower, column, "=", QStringLiteral("ABÇ")),
              QStringLiteral("WHERE Lower(\"Razão \"\"Social\"\"\") = 'abÇ' "));
    // PostgreSQL: the column read as text for a pattern or a change of case,
    // the value an escape string, the pattern without an escape character.
    EXPECT_EQ(searchCondition(SqlDialect::PostgreSQL, LetterCase::AsTyped, column, "Finalizado", QStringLiteral("A\\b'")),
              QStringLiteral("WHERE CAST(\"Razão \"\"Social\"\"\" AS text) LIKE E'%A\\\\b''' ESCAPE '' "));
    EXPECT_EQ(searchCondition(SqlDialect::PostgreSQL, LetterCase::Upper, QStringLiteral("Código"), "=", QStringLiteral("7")),
              QStringLiteral("WHERE Upper(CAST(\"Código\" AS text)) = E'7' "));
    // With neither a pattern nor a change of case the column is not cast, so PostgreSQL compares
    // it in its own type and a numeric code is ordered as a number.
    EXPECT_EQ(searchCondition(SqlDialect::PostgreSQL, LetterCase::AsTyped, QStringLiteral("Código"), ">", QStringLiteral("7")),
              QStringLiteral("WHERE \"Código\" > E'7' "));
    // SQLite: GLOB keeps the case; LIKE wildcards keep their meaning, GLOB's own are literal.
    EXPECT_EQ(searchCondition(SqlDialect::SQLite, LetterCase::AsTyped, QStringLiteral("Nome"), "Contendo",
                              QStringLiteral("a%b_c*d?e[f'g")),
              QStringLiteral("WHERE \"Nome\" GLOB '*a*b?c[*]d[?]e[[]f''g*' "));
    EXPECT_EQ(searchCondition(SqlDialect::SQLite, LetterCase::Upper, QStringLiteral("Nome"), "<", QStringLiteral("m")),
              QStringLiteral("WHERE Upper(\"Nome\") < 'M' "));
    // A NUL in the typed text would cut the statement off inside the literal.
    EXPECT_EQ(searchCondition(SqlDialect::SQLite, LetterCase::AsTyped, QStringLiteral("Nome"), "<",
                              QStringLiteral("AL") + QChar(0) + QStringLiteral("FA'")),
              QStringLiteral("WHERE \"Nome\" < 'ALFA''' "));
}

TEST(LookupStatement, SearchAndSortKeepOneLineEach)
{
    // The statement is wrapped as a sub-select, so the condition and the order can use its column
    // aliases. The sort column is trimmed before it is quoted.
    QStringList lines = layout(QStringLiteral("SELECT a \"Código\" FROM t"), QStringLiteral(" Código\t"), SqlDialect::Oracle);
    EXPECT_EQ(lines, QStringList({"SELECT * FROM (", "SELECT a \"Código\" FROM t", ")", "/* Clausula WHERE */",
                                  "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));

    // Repeated calls replace the line under their marker instead of adding another, so after these
    // five calls the list still holds one WHERE and one ORDER BY, those set last.
    setWhere(lines, QStringLiteral("WHERE \"Código\" = '1' "));
    setOrderBy(lines, QStringLiteral("Nome"));
    setWhere(lines, QStringLiteral("WHERE \"Código\" = '2' "));
    setOrderBy(lines, QStringLiteral("Nome \"fantasia\""));
    setOrderBy(lines, QStringLiteral("Código"));
    EXPECT_EQ(lines, QStringList({"SELECT * FROM (", "SELECT a \"Código\" FROM t", ")", "/* Clausula WHERE */",
                                  "WHERE \"Código\" = '2' ", "/* Clausula ORDER BY */", "ORDER BY \"Código\""}));

    setOrderBy(lines, QStringLiteral("Nome \"fantasia\""));
    EXPECT_EQ(lines.last(), QStringLiteral("ORDER BY \"Nome \"\"fantasia\"\"\""));

    // With no sort column the ORDER BY line is left out, which gives five lines instead of six.
    EXPECT_EQ(layout(QStringLiteral("SELECT 1"), {}, SqlDialect::PostgreSQL).size(), 5);
}

} // namespace
