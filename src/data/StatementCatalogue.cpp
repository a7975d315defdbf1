/*
 * Parses one embedded SQL file per dialect into tables of named entries, each holding the
 * statement's lines and its declared column types. The first lookup parses all three files,
 * whatever dialect it asks for, and later calls read those constant tables. Names are matched
 * exactly, including case. Joining the text goes through the line lookup and so throws for an
 * unknown name as well, while the type and presence queries return an empty list or false.
 */
#include "StatementCatalogue.h"

#include <QFile>
#include <QHash>

#include "datalayer/Exceptions.h"

// The Qt macro declares an external function, so it has to be used outside any namespace.
static void initCatalogueResources()
{
    Q_INIT_RESOURCE(statements);
}

namespace {

struct Entry {
    QStringList lines;
    QList<QPair<QString, QString>> declaredTypes; // column, declared type
};
using Catalogue = QHash<QString, Entry>;

QString fileOf(SqlDialect dialect)
{
    switch (dialect) {
    case SqlDialect::Oracle: return QStringLiteral(":/statements/oracle.sql");
    case SqlDialect::PostgreSQL: return QStringLiteral(":/statements/postgresql.sql");
    case SqlDialect::SQLite: break;
    }
    return QStringLiteral(":/statements/sqlite.sql");
}

// "-- @statement Name" opens an entry; its text runs to the next such line,
// with leading and trailing blank lines left out. A line "-- @type COLUMN
// TYPE" inside an entry declares the type of a result column that the
// database leaves untyped; it is not part of the text.
Catalogue load(SqlDialect dialect)
{
    initCatalogueResources();
    Catalogue catalogue;
    QFile file(fileOf(dialect));
    // A file that cannot be opened gives an empty catalogue, so the failure shows up later as an
    // unknown statement name.
    if (!file.open(QIODevice::ReadOnly))
        return catalogue;
    const QString marker = QStringLiteral("-- @statement ");
    const QString typeMarker = QStringLiteral("-- @type ");
    QString current;
    QStringList body;
    QList<QPair<QString, QString>> types;
    // Stores the entry collected so far, without its outer blank lines. Before the first marker
    // current is empty and nothing is stored; a repeated name replaces the earlier entry.
    auto flush = [&] {
        while (!body.isEmpty() && body.first().trimmed().isEmpty()) body.removeFirst();
        while (!body.isEmpty() && body.last().trimmed().isEmpty()) body.removeLast();
        if (!current.isEmpty())
            catalogue.insert(current, {body, types});
        body.clear();
        types.clear();
    };
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Markers count only at the very start of a line, so an indented one stays in the
        // statement text.
        if (line.startsWith(marker)) {
            flush();
            current = line.mid(marker.size()).trimmed();
        } else if (!current.isEmpty() && line.startsWith(typeMarker)) {
            const QStringList parts = line.mid(typeMarker.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A type line without exactly two words is dropped: "DATA DATE" is kept, "DATA" is
            // not.
            if (parts.size() == 2)
                types.append({parts[0], parts[1]});
        } else if (!current.isEmpty()) {
            body << line;
        }
    }
    // No marker follows the last entry, so it is stored here.
    flush();
    return catalogue;
}

const Catalogue& catalogueOf(SqlDialect dialect)
{
    static const Catalogue sqlite = load(SqlDialect::SQLite);
    static const Catalogue oracle = load(SqlDialect::Oracle);
    static const Catalogue postgres = load(SqlDialect::PostgreSQL);
    switch (dialect) {
    case SqlDialect::Oracle: return oracle;
    case SqlDialect::PostgreSQL: return postgres;
    case SqlDialect::SQLite: break;
    }
    return sqlite;
}

} // namespace

QStringList StatementCatalogue::lines(const QString& name, SqlDialect dialect)
{
    const Catalogue& c = catalogueOf(dialect);
    const auto it = c.constFind(name);
    if (it == c.constEnd())
        throw Exception(QStringLiteral("Statement '%1' is not in the catalogue of this database.").arg(name));
    return it->lines;
}

QList<QPair<QString, QString>> StatementCatalogue::declaredTypes(const QString& name, SqlDialect dialect)
{
    const Catalogue& c = catalogueOf(dialect);
    const auto it = c.constFind(name);
    return it == c.constEnd() ? QList<QPair<QString, QString>>() : it->declaredTypes;
}

QString StatementCatalogue::text(const QString& name, SqlDialect dialect)
{
    return lines(name, dialect).join(QLatin1Char('\n'));
}

bool StatementCatalogue::contains(const QString& name, SqlDialect dialect)
{
    return catalogueOf(dialect).contains(name);
}

QStringList StatementCatalogue::names(SqlDialect dialect)
{
    QStringList n = catalogueOf(dialect).keys();
    n.sort();
    return n;
}
