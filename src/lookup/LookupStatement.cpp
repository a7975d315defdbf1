#include "LookupStatement.h"

#include "datalayer/Exceptions.h"

namespace LookupStatement {

namespace {

const QString kIniciado = QStringLiteral("Iniciado");
const QString kFinalizado = QStringLiteral("Finalizado");
const QString kContendo = QStringLiteral("Contendo");
constexpr const char* kLimitPrefix = "LIMIT ";

int lastLineContaining(const QStringList& lines, const char* marker)
{
    const QString text = QString::fromLatin1(marker);
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

// A LIKE pattern as the equivalent GLOB pattern: % and _ become * and ?,
// and GLOB's own special characters are matched literally.
QString globFromLike(const QString& like)
{
    QString glob;
    glob.reserve(like.size() + 8);
    for (const QChar c : like) {
        switch (c.unicode()) {
        case '%': glob += QLatin1Char('*'); break;
        case '_': glob += QLatin1Char('?'); break;
        case '*': glob += QStringLiteral("[*]"); break;
        case '?': glob += QStringLiteral("[?]"); break;
        case '[': glob += QStringLiteral("[[]"); break;
        default: glob += c;
        }
    }
    return glob;
}

// A string literal the server reads the same whatever its string settings:
// an escape string, with its backslashes and quotes doubled.
QString serverLiteral(const QString& value)
{
    QString inner = value;
    inner.remove(QChar(0));
    inner.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("E'") + inner + QLatin1Char('\'');
}

} // namespace

QString quoteIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString quoteLiteral(const QString& value)
{
    // A NUL would end the statement text inside the literal (the database
    // reads the statement up to it); no stored text can hold one anyway.
    QString inner = value;
    inner.remove(QChar(0));
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString trimControl(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= ' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

QString upperAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString lowerAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return out;
}

QStringList layout(const QString& statement, const QString& orderField, SqlDialect dialect)
{
    QStringList lines;
    lines << QStringLiteral("SELECT * FROM (") << statement
          // PostgreSQL wants a name for an inline view.
          << (dialect == SqlDialect::PostgreSQL ? QStringLiteral(") pesquisa") : QStringLiteral(")"))
          << QString::fromLatin1(kWhereMarker) << QString::fromLatin1(kOrderByMarker);
    const QString order = trimControl(orderField);
    if (!order.isEmpty())
        lines << QStringLiteral("ORDER BY ") + quoteIdentifier(order);
    return lines;
}

QString Predicado(const QString& operador, const QString& valor)
{
    const QString value = trimControl(valor);
    if (operador == kIniciado)
        return QStringLiteral("LIKE ") + quoteLiteral(value + QLatin1Char('%')) + QLatin1Char(' ');
    if (operador == kFinalizado)
        return QStringLiteral("LIKE ") + quoteLiteral(QLatin1Char('%') + value) + QLatin1Char(' ');
    if (operador == kContendo)
        return QStringLiteral("LIKE ") + quoteLiteral(QLatin1Char('%') + value + QLatin1Char('%')) + QLatin1Char(' ');
    return operador + QLatin1Char(' ') + quoteLiteral(value) + QLatin1Char(' ');
}

QString searchCondition(SqlDialect dialect, LetterCase letterCase, const QString& column,
                        const QString& operador, const QString& valor)
{
    const bool pattern = operador == kIniciado || operador == kFinalizado || operador == kContendo;
    const bool server = dialect == SqlDialect::PostgreSQL;
    QString side = quoteIdentifier(column);
    // SQLite changes the case of a number's text and matches a pattern
    // against it; the server does so only for text, so there the column is
    // read as text first. Compared as typed, a number stays a number on both.
    if (server && (pattern || letterCase != LetterCase::AsTyped))
        side = QStringLiteral("CAST(") + side + QStringLiteral(" AS text)");
    QString value = valor;
    switch (letterCase) {
    case LetterCase::Upper:
        side = QStringLiteral("Upper(") + side + QLatin1Char(')');
        value = upperAscii(valor);
        break;
    case LetterCase::Lower:
        side = QStringLiteral("Lower(") + side + QLatin1Char(')');
        value = lowerAscii(valor);
        break;
    case LetterCase::AsTyped:
        break;
    }

    QString predicate;
    if (dialect == SqlDialect::SQLite && pattern) {
        const QString v = globFromLike(trimControl(value));
        const QString glob = operador == kIniciado     ? v + QLatin1Char('*')
                             : operador == kFinalizado ? QLatin1Char('*') + v
                                                       : QLatin1Char('*') + v + QLatin1Char('*');
        predicate = QStringLiteral("GLOB ") + quoteLiteral(glob) + QLatin1Char(' ');
    } else if (server) {
        // A backslash in the text is a backslash, as on SQLite: the pattern
        // has no escape character.
        const QString v = trimControl(value);
        if (operador == kIniciado)
            predicate = QStringLiteral("LIKE ") + serverLiteral(v + QLatin1Char('%')) + QStringLiteral(" ESCAPE '' ");
        else if (operador == kFinalizado)
            predicate = QStringLiteral("LIKE ") + serverLiteral(QLatin1Char('%') + v) + QStringLiteral(" ESCAPE '' ");
        else if (operador == kContendo)
            predicate = QStringLiteral("LIKE ") + serverLiteral(QLatin1Char('%') + v + QLatin1Char('%'))
                        + QStringLiteral(" ESCAPE '' ");
        else
            predicate = operador + QLatin1Char(' ') + serverLiteral(v) + QLatin1Char(' ');
    } else {
        predicate = Predicado(operador, value);
    }
    return QStringLiteral("WHERE ") + side + QLatin1Char(' ') + predicate;
}

void setWhere(QStringList& lines, const QString& conditionLine)
{
    const int where = lastLineContaining(lines, kWhereMarker);
    const int orderBy = lastLineContaining(lines, kOrderByMarker);
    if (where < 0 || orderBy < 0)
        throw Exception(QStringLiteral("The lookup statement has lost its marker lines."));
    if (orderBy > where)
        lines.remove(where, orderBy - where);
    lines.insert(where, QString::fromLatin1(kWhereMarker));
    lines.insert(where + 1, conditionLine);
}

void setOrderBy(QStringList& lines, const QString& field)
{
    const int orderBy = lastLineContaining(lines, kOrderByMarker);
    if (orderBy < 0)
        throw Exception(QStringLiteral("The lookup statement has lost its marker lines."));
    lines.remove(orderBy, lines.size() - orderBy);
    lines << QString::fromLatin1(kOrderByMarker) << QStringLiteral("ORDER BY ") + quoteIdentifier(field);
}

bool takesRowLimit(SqlDialect dialect)
{
    return dialect == SqlDialect::SQLite || dialect == SqlDialect::PostgreSQL;
}

void setRowLimit(QStringList& lines, int rows)
{
    // The limit is the last line, after the sort's marker: nothing of the
    // caller's statement can be taken for it.
    const int orderBy = lastLineContaining(lines, kOrderByMarker);
    if (orderBy < 0)
        throw Exception(QStringLiteral("The lookup statement has lost its marker lines."));
    if (lines.size() - 1 > orderBy && lines.last().startsWith(QLatin1String(kLimitPrefix)))
        lines.removeLast();
    if (rows > 0)
        lines << QLatin1String(kLimitPrefix) + QString::number(rows);
}

} // namespace LookupStatement
