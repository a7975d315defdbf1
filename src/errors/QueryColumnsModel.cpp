#include "QueryColumnsModel.h"

#include <QDateTime>
#include <cmath>

#include "datalayer/DateTime.h"
#include "datalayer/Query.h"

namespace {

QString display(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString date = dt.date().toString(QLatin1String(kShortDateFormat));
        return dt.time().msecsSinceStartOfDay() == 0 ? date : date + dt.toString(QStringLiteral(" HH:mm:ss"));
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

} // namespace

QueryColumnsModel::QueryColumnsModel(TQuery* query, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns))
{
}

int QueryColumnsModel::columnOf(const char* field) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (QString::fromLatin1(columns_[i].field).compare(QString::fromLatin1(field), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int QueryColumnsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !query_ || !query_->Active())
        return 0;
    return query_->RecordCount();
}

int QueryColumnsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    TField* field = query_->FindField(QString::fromLatin1(columns_[static_cast<size_t>(index.column())].field));
    if (!field)
        return {};
    if (role == Qt::DisplayRole)
        return display(query_->valueAt(index.row(), field->Index()));
    if (role == Qt::TextAlignmentRole) {
        const bool number = field->DataType() == TFieldType::Integer || field->DataType() == TFieldType::Float;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant QueryColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(columns_[static_cast<size_t>(section)].caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

QueryColumnsModel::Reset::Reset(QueryColumnsModel& model) : model_(model)
{
    model_.beginResetModel();
}

QueryColumnsModel::Reset::~Reset()
{
    model_.endResetModel();
}
