#pragma once
// The rows a report prints. Values arrive as the data layer gives them:
// dates as QDateTime, numbers as double or qlonglong, texts as QString, and
// Null as an invalid QVariant.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace reportengine {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    // Every row: a source that reads one way reads to its end for it (and
    // holds what it read from then on).
    virtual int rowCount() const = 0;
    // Whether the row exists, reading ahead to it when the source reads one
    // way.
    virtual bool hasRow(int row) const { return row >= 0 && row < rowCount(); }
    // Rows below this one will not be asked for again: a source that reads
    // one way lets them go, so that a long report never holds all its rows.
    virtual void releaseRowsBefore(int /*row*/) const {}
    // The index of a field by name (case-insensitive), or -1 when there is none.
    virtual int fieldIndex(const QString& name) const = 0;
    // The value of a field in a row (both 0-based and in range).
    virtual QVariant value(int row, int field) const = 0;

    // The value of a named field; an unknown name or a row out of range gives Null.
    QVariant value(int row, const QString& fieldName) const;
};

// Rows held in memory: for fixed one-row reports and for generated data.
class TableDataSource final : public ReportDataSource {
public:
    explicit TableDataSource(QStringList fieldNames);

    // A row must carry one value per field; raises EReportError otherwise.
    void addRow(std::vector<QVariant> values);
    void reserve(int rows) { rows_.reserve(static_cast<size_t>(rows)); }
    const QStringList& fieldNames() const { return names_; }

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;
    using ReportDataSource::value;

private:
    QStringList names_;
    std::vector<std::vector<QVariant>> rows_;
};

} // namespace reportengine
