#pragma once
// Puts a catalogue statement into a query, in the dialect of the database the
// query's alias names (connecting that database first when it is closed).
#include <QString>

class TQuery;

void setCatalogueSql(TQuery& query, const QString& statementName);
