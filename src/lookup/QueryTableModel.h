#pragma once
// A read-only table model over the rows a TQuery holds: one column per
// result column, titled with the column's name, values shown as the data
// layer writes them (dates as dd/mm/yyyy, whole numbers without decimals).
// The vertical header marks the current row, like a data grid's indicator.
//
// The query has no signals: whoever closes or reopens it does so inside a
// Reset scope, so views never see rows disappear under them.
#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <vector>

#include "forms/QueryGridSource.h"

class TQuery;

class QueryTableModel : public QAbstractTableModel, public QueryGridSource {
    Q_OBJECT
public:
    explicit QueryTableModel(TQuery* query, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setCurrentRow(int row);
    TQuery* query() const;

    // A query that holds a window of the statement's first rows: `more` says
    // whether the statement may have rows beyond it, `widen` reopens the
    // query with a larger window (and raises nothing: a view calls it). The grid asks for the next rows as it
    // scrolls to the last one; the rows it shows stay where they are.
    struct RowWindow {
        std::function<bool()> more;
        std::function<void()> widen;
    };
    void setRowWindow(RowWindow window);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // For the consult windows' title clicks.
    TQuery* gridQuery() const override { return query(); }
    void replaceRows(const std::function<void()>& change) override;

    class Reset {
    public:
        explicit Reset(QueryTableModel& model);
        ~Reset();
        Reset(const Reset&) = delete;
        Reset& operator=(const Reset&) = delete;

    private:
        QueryTableModel& model_;
    };

private:
    std::vector<QVariant> rowsShown() const;

    QPointer<TQuery> query_;
    int currentRow_ = -1;
    RowWindow window_;
    // While the window widens: the rows the views know of.
    int rowsKnown_ = -1;
};
