#pragma once
// Every statement text the module sends to the database, per SQL dialect. The
// texts live in one data file per dialect (sql/<dialect>.sql, compiled in);
// nothing else in the module holds dialect-specific SQL.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "datalayer/Engine.h"

class StatementCatalogue {
public:
    // The statement's lines; throws Exception for an unknown name.
    static QStringList lines(const QString& name, SqlDialect dialect);
    static QString text(const QString& name, SqlDialect dialect);
    // The result columns whose type the statement declares because the
    // database gives none (column name, declared type such as "DATE").
    static QList<QPair<QString, QString>> declaredTypes(const QString& name, SqlDialect dialect);
    static bool contains(const QString& name, SqlDialect dialect);
    static QStringList names(SqlDialect dialect);
};
