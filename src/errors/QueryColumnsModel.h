#pragma once
// A read-only table model that shows chosen fields of the rows a TQuery
// holds, one column per entry of a column table (field, caption, width), as
// a data grid bound to a data source does. Values are shown as the data layer
// writes them: dates as dd/mm/yyyy, whole numbers without decimals; numbers
// are right-aligned; captions are centred.
//
// The query has no signals: whoever closes or reopens it does so inside a
// Reset scope, so views never see rows disappear under them.
#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

class TQuery;

struct GridColumn {
    const char* name;    // the column's object name
    const char* field;   // the query's field (matched without regard to case)
    const char* caption; // UTF-8
    int width;           // pixels; 0: the rest of the grid's width
};

class QueryColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QueryColumnsModel(TQuery* query, std::vector<GridColumn> columns, QObject* parent = nullptr);

    const std::vector<GridColumn>& columns() const { return columns_; }
    // The column showing `field`; -1 when none does.
    int columnOf(const char* field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    class Reset {
    public:
        explicit Reset(QueryColumnsModel& model);
        ~Reset();
        Reset(const Reset&) = delete;
        Reset& operator=(const Reset&) = delete;

    private:
        QueryColumnsModel& model_;
    };

private:
    QPointer<TQuery> query_;
    std::vector<GridColumn> columns_;
};
