/*
 * Turns a mapping list into slots once, then reads the current row through them as often as asked.
 * Each slot holds the field, its key already escaped as JSON text, and the column's index, so no
 * name is looked up per row. forEachValue does the reading and the error reporting; build and
 * appendMaskedJson only differ in what they do with each value. The query is held by reference, so
 * it must outlive the builder and keep the column order it had at construction.
 */
#include "PayloadBuilder.h"
#include "FieldConversion.h"

#include "datalayer/Query.h"

namespace services::json {

// The three texts go in with a single arg call, so a percent sign and digit inside a column name
// is not taken for a place marker.
EPayloadError::EPayloadError(int row, const QString& column, const QString& field, const QString& reason)
    : Exception(QStringLiteral("Linha %1, coluna %2 (campo %3): %4.").arg(row).arg(column, field, reason)),
      row_(row), column_(column), field_(field)
{
}

EPayloadError::~EPayloadError() = default;

PayloadBuilder::PayloadBuilder(const MappingList& list, TQuery& query, PayloadOptions options)
    : query_(query), options_(std::move(options))
{
    for (int i = 0; i < list.Count(); ++i) {
        const TDeDadosParaJSON& entry = *list.Objects(i);
        const bool keyedByField = entry.NomeColunaAPI().isEmpty();
        const QString field = keyedByField ? list.Strings(i) : entry.NomeColunaAPI();
        if (field.isEmpty())
            continue;
        QByteArray jsonKey;
        appendJsonString(jsonKey, field);
        jsonKey += ':';
        if (isCredentialField(field)) {
            if (!options_.credentials.valueOf(field).isEmpty())
                slots_.push_back({field, jsonKey, QString(), -1, TJSONTipoCampo::tpString, true});
            // Skips credentials without a value too, so that such a field can't fall through to a
            // column of the same name.
            continue;
        }
        const QString column = !entry.NomeColunaDataSet().isEmpty() ? entry.NomeColunaDataSet()
                               : keyedByField                        ? field
                                                                     : QString();
        if (column.isEmpty())
            continue;
        const TField* found = query.FindField(column);
        // A missing column is kept as -1 rather than refused here, because the error has to name a
        // row.
        slots_.push_back({field, jsonKey, column, found ? found->Index() : -1, entry.TipoDoCampoJSON(), false});
    }
}

template <class Put>
void PayloadBuilder::forEachValue(Put&& put) const
{
    const int row = query_.RecNo();
    if (!query_.Active() || query_.IsEmpty())
        throw EPayloadError(row, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("a consulta não está numa linha"));
    for (const Slot& slot : slots_) {
        if (slot.credential) {
            put(slot, JsonScalar(options_.credentials.valueOf(slot.field)));
            continue;
        }
        if (slot.columnIndex < 0)
            throw EPayloadError(row, slot.column, slot.field, QStringLiteral("a consulta não tem essa coluna"));
        try {
            // RecNo counts from 1 and valueAt from 0: record 1 is read at index 0.
            if (auto value = convertField(query_.valueAt(row - 1, slot.columnIndex), slot.type, options_.zone))
                put(slot, *value);
        } catch (const ConversionFailure& failure) {
            throw EPayloadError(row, slot.column, slot.field, failure.text);
        }
    }
}

QJsonObject PayloadBuilder::build() const
{
    QJsonObject payload;
    forEachValue([&payload](const Slot& slot, const JsonScalar& value) { payload.insert(slot.field, toJsonValue(value)); });
    return payload;
}

void PayloadBuilder::appendMaskedJson(QByteArray& line) const
{
    const qsizetype start = line.size();
    try {
        line += '{';
        forEachValue([&line, start](const Slot& slot, const JsonScalar& value) {
            // Measured from `start` because `line` may already hold text: with 10 bytes before,
            // the size is 11 after the brace, so the first field gets no comma.
            if (line.size() > start + 1)
                line += ',';
            line += slot.jsonKey;
            if (slot.credential) {
                line += '"';
                line += kMaskedValue;
                line += '"';
            } else {
                appendJson(line, value);
            }
        });
        line += '}';
    } catch (...) {
        line.truncate(start);
        throw;
    }
}

} // namespace services::json
