#pragma once
// Builds the JSON payload of one row: for each entry of a mapping list, the
// value of its dataset column, typed by the entry's JSON type.
//
// - The field is the entry's NomeColunaAPI, or its key in the lists keyed by
//   the field name; the column is the entry's NomeColunaDataSet, or, in those
//   lists, the column named like the field.
// - Entries without a column are left out, and so is a Null value.
// - The agreement's credential fields come only from the credentials passed
//   in, never from the row; without a value they are left out.
// - A column the query does not have, or a value its type cannot take, is an
//   EPayloadError naming the row, the column and the field.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>
#include <vector>

#include "ConvenioCredentials.h"
#include "MappingList.h"
#include "datalayer/Exceptions.h"

class TQuery;

namespace services::json {

class EPayloadError : public Exception {
public:
    EPayloadError(int row, const QString& column, const QString& field, const QString& reason);
    ~EPayloadError() override;
    int row() const { return row_; }
    const QString& column() const { return column_; }
    const QString& field() const { return field_; }

private:
    int row_;
    QString column_;
    QString field_;
};

struct PayloadOptions {
    // The zone of date-times stored without one (the plant's local time).
    QTimeZone zone = QTimeZone::systemTimeZone();
    ConvenioCredentials credentials;
};

class PayloadBuilder {
public:
    // The query must be open; its columns are matched once, here.
    PayloadBuilder(const MappingList& list, TQuery& query, PayloadOptions options = {});

    // The payload of the query's current row. Throws EPayloadError.
    QJsonObject build() const;
    // The same payload for display: compact JSON text (UTF-8) with the fields
    // in the list's order and the credentials masked, appended to `line`
    // without a line break. Throws EPayloadError, leaving `line` as it was.
    void appendMaskedJson(QByteArray& line) const;

private:
    struct Slot {
        QString field;
        QByteArray jsonKey;  // "field": as JSON text
        QString column;      // empty for a credential
        int columnIndex;     // -1 when the query has no such column
        TJSONTipoCampo type;
        bool credential;
    };
    // Hands each field's value of the current row to `put`, in list order.
    template <class Put>
    void forEachValue(Put&& put) const;

    TQuery& query_;
    PayloadOptions options_;
    std::vector<Slot> slots_;
};

} // namespace services::json
