/*
 * Finds the database behind the query's alias and lets its dialect choose both the SQL text and
 * the declared column types.
 */
#include "CatalogueQuery.h"
#include "StatementCatalogue.h"

#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"

void setCatalogueSql(TQuery& query, const QString& statementName)
{
    TDatabase* database = DbEngine::instance().findDatabase(query.DatabaseName());
    if (!database)
        throw EDatabaseError(QStringLiteral("Unknown database: '%1'.").arg(query.DatabaseName()));
    // An open connection is left as it is; a closed one opens before its dialect is read.
    if (!database->Connected())
        database->Open();
    query.SetSQL(StatementCatalogue::lines(statementName, database->dialect()));
    for (const auto& [column, type] : StatementCatalogue::declaredTypes(statementName, database->dialect()))
        query.DeclareFieldType(column, fieldTypeOfDeclaration(type));
}
