/*
 * Wraps one query on the module's database alias and fills its SQL from the statement catalogue.
 * The set and add calls share one path: find the database's dialect, fetch the entry's lines for
 * it, then fill in the place holders. Setting replaces the query's lines, while adding reads them
 * back and appends to them.
 */
#include "ModuleQuery.h"
#include "StatementCatalogue.h"

#include "datalayer/Database.h"
#include "datalayer/Engine.h"
#include "datalayer/Exceptions.h"

#include <QRegularExpression>

namespace {

SqlDialect dialectOfModuleDatabase()
{
    TDatabase* database = DbEngine::instance().findDatabase(QString::fromLatin1(kDatabaseAlias));
    if (!database)
        throw EDatabaseError(QStringLiteral("Unknown database: '%1'.").arg(QString::fromLatin1(kDatabaseAlias)));
    // The dialect is read from an open database, so a closed one is opened here.
    if (!database->Connected())
        database->Open();
    return database->dialect();
}

} // namespace

ModuleQuery::ModuleQuery() : query_(std::make_unique<TQuery>())
{
    query_->SetDatabaseName(QString::fromLatin1(kDatabaseAlias));
}

ModuleQuery::~ModuleQuery() = default;

QStringList ModuleQuery::catalogueLines(const QString& name, const QHash<QString, QString>& fixedTexts)
{
    QStringList lines = StatementCatalogue::lines(name, dialectOfModuleDatabase());
    if (fixedTexts.isEmpty())
        return lines;
    // One pass, so that a text put in is never searched for place holders again.
    static const QRegularExpression placeHolder(QStringLiteral("\\{(\\w+)\\}"));
    for (QString& line : lines) {
        QString out;
        qsizetype done = 0;
        for (auto it = placeHolder.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const auto text = fixedTexts.constFind(match.captured(1));
            // A name without a text stays in the line as written, because done does not move past
            // it.
            if (text == fixedTexts.constEnd())
                continue;
            // With Campo = NOME, "SELECT {Campo} FROM" gives "SELECT " + "NOME" here; done becomes
            // 14, and the rest, " FROM", is added after the loop.
            out += line.mid(done, match.capturedStart() - done) + *text;
            done = match.capturedEnd();
        }
        line = out + line.mid(done);
    }
    return lines;
}

void ModuleQuery::setStatement(const QString& name)
{
    query_->SetSQL(catalogueLines(name, {}));
}

void ModuleQuery::setStatement(const QString& name, const QHash<QString, QString>& fixedTexts)
{
    query_->SetSQL(catalogueLines(name, fixedTexts));
}

void ModuleQuery::addStatement(const QString& name, const QHash<QString, QString>& fixedTexts)
{
    QStringList lines = query_->SQL();
    lines << catalogueLines(name, fixedTexts);
    query_->SetSQL(lines);
}
