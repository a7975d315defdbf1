#pragma once
// A query component of the module for one operation: it reaches the database
// through the alias "Data_Base" and takes its statements from the statement
// catalogue, in the dialect of the database it runs on. The query is freed
// with this object on every path.
#include <QHash>
#include <QString>
#include <memory>

#include "datalayer/Query.h"

inline constexpr const char* kDatabaseAlias = "Data_Base";

class ModuleQuery {
public:
    ModuleQuery();
    ~ModuleQuery();
    ModuleQuery(const ModuleQuery&) = delete;
    ModuleQuery& operator=(const ModuleQuery&) = delete;

    // Replaces the statement by a catalogue entry. Connects the database by
    // itself first when nobody connected it yet (as opening would).
    void setStatement(const QString& name);
    // The same with "{Name}" place holders replaced by fixed texts of the
    // caller (names of tables, columns, conditions), never by user input.
    void setStatement(const QString& name, const QHash<QString, QString>& fixedTexts);
    // Appends a catalogue entry's lines, with place holders replaced.
    void addStatement(const QString& name, const QHash<QString, QString>& fixedTexts = {});

    TQuery& query() { return *query_; }
    TQuery* operator->() { return query_.get(); }

private:
    QStringList catalogueLines(const QString& name, const QHash<QString, QString>& fixedTexts);
    std::unique_ptr<TQuery> query_;
};
