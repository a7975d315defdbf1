/*
 * Holds the lookup by field name shared by all sources, and a source that keeps its rows in a
 * table in memory. The named lookup finds the field index, checks the row and then calls the
 * source's own value.
 */
#include "ReportDataSource.h"

#include <QCoreApplication>

#include "ReportError.h"

namespace reportengine {

QVariant ReportDataSource::value(int row, const QString& fieldName) const
{
    const int field = fieldIndex(fieldName);
    if (field < 0 || !hasRow(row))
        return {};
    return value(row, field);
}

TableDataSource::TableDataSource(QStringList fieldNames) : names_(std::move(fieldNames)) {}

void TableDataSource::addRow(std::vector<QVariant> values)
{
    // Keeps every row as long as the field list, which value relies on when it indexes without a
    // check.
    if (values.size() != static_cast<size_t>(names_.size()))
        throw EReportError(QCoreApplication::translate("ReportEngine", "Uma linha de %1 valores não corresponde a %2 campos.")
                               .arg(values.size())
                               .arg(names_.size()));
    rows_.push_back(std::move(values));
}

int TableDataSource::fieldIndex(const QString& name) const
{
    // If names repeat, the first match wins.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TableDataSource::value(int row, int field) const
{
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(field)];
}

} // namespace reportengine
