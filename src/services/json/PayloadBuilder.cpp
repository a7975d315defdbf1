#include "PayloadBuilder.h"
#include "FieldConversion.h"

#include "datalayer/Query.h"

namespace services::json {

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
        if (isCredentialField(field)) {
            const QString value = options_.credentials.valueOf(field);
            if (!value.isEmpty())
                credentials_.insert(field, value);
            continue;
        }
        const QString column = !entry.NomeColunaDataSet().isEmpty() ? entry.NomeColunaDataSet()
                               : keyedByField                        ? field
                                                                     : QString();
        if (column.isEmpty())
            continue;
        const TField* found = query.FindField(column);
        slots_.push_back({field, column, found ? found->Index() : -1, entry.TipoDoCampoJSON()});
    }
}

QJsonObject PayloadBuilder::build() const
{
    const int row = query_.RecNo();
    if (!query_.Active() || query_.IsEmpty())
        throw EPayloadError(row, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("a consulta não está numa linha"));
    QJsonObject payload = credentials_;
    for (const Slot& slot : slots_) {
        if (slot.columnIndex < 0)
            throw EPayloadError(row, slot.column, slot.field, QStringLiteral("a consulta não tem essa coluna"));
        try {
            if (auto value = toJsonValue(query_.valueAt(row - 1, slot.columnIndex), slot.type, options_.zone))
                payload.insert(slot.field, *value);
        } catch (const ConversionFailure& failure) {
            throw EPayloadError(row, slot.column, slot.field, failure.text);
        }
    }
    return payload;
}

} // namespace services::json
