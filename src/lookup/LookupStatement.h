#pragma once
// The statement of the lookup dialog, kept as SQL lines:
//
//   0  SELECT * FROM (
//   1  <the caller's statement, unchanged>
//   2  )
//   3  /* Clausula WHERE */
//   4  /* Clausula ORDER BY */
//   5  ORDER BY "<first sort column>"        (only when one is given)
//      LIMIT <rows>                          (only while the rows are read
//                                             a window at a time)
//
// Wrapping the caller's statement as an inline view lets the search and the
// sort name its columns by their aliases. The two comment lines are anchors:
// the word search keeps exactly one WHERE line after the first, the title
// sort exactly one ORDER BY line after the second. Column names always go in
// as quoted identifiers and search values as one string literal, so nothing
// the user types becomes SQL.
#include <QString>
#include <QStringList>

#include "datalayer/Engine.h"

namespace LookupStatement {

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";

// The longest search text the dialogs take. A search value goes into one
// string literal (at most 4,000 bytes on Oracle) and into a LIKE or GLOB
// pattern (at most 50,000 bytes on SQLite, where each special character of
// the value takes three); 1,000 characters fit both with room to spare.
inline constexpr int kMaxSearchLength = 1000;

// How the search compares letters.
enum class LetterCase { Upper, Lower, AsTyped };

QString quoteIdentifier(const QString& name);    // "Razão Social", a double quote doubled
QString quoteLiteral(const QString& value);      // 'D''Oeste'
QString trimControl(const QString& text);        // blanks and control characters off both ends
QString upperAscii(const QString& text);         // a-z to A-Z, every other character unchanged
QString lowerAscii(const QString& text);         // A-Z to a-z, every other character unchanged

QStringList layout(const QString& statement, const QString& orderField, SqlDialect dialect);

// The comparison part of a search condition: LIKE for "Iniciado",
// "Finalizado" and "Contendo", otherwise the operator itself, against the
// trimmed value as one literal, followed by one blank.
QString Predicado(const QString& operador, const QString& valor);

// The full condition line ("WHERE ..."). SQLite's LIKE ignores the case of
// ASCII letters, so for SQLite the pattern operators use GLOB, which keeps
// the case as the user chose it; the user's LIKE wildcards (% and _) keep
// their meaning there. On PostgreSQL the search behaves as on SQLite: a
// backslash is a backslash (the pattern has no escape character), a number
// column is read as text for a pattern or a change of case, and the value is
// an escape string, read the same whatever the server's string settings.
QString searchCondition(SqlDialect dialect, LetterCase letterCase, const QString& column,
                        const QString& operador, const QString& valor);

// Replaces the search condition (any earlier one goes).
void setWhere(QStringList& lines, const QString& conditionLine);
// Replaces the sort: one ORDER BY line for `field`, ascending.
void setOrderBy(QStringList& lines, const QString& field);

// Whether the dialect takes a row limit (a last line "LIMIT n"): SQLite and
// PostgreSQL do.
bool takesRowLimit(SqlDialect dialect);
// Sets the row limit: at most `rows` rows (a line "LIMIT n" after every
// other), replacing an earlier limit; `rows` 0 takes the limit away.
void setRowLimit(QStringList& lines, int rows);

} // namespace LookupStatement
