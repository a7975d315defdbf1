/*
 * Names the three credential fields, looks up their values and masks them in payloads. The field
 * lookups rest on the one list from credentialFields(). Masking walks a payload through
 * maskedForDisplay, masked and maskedArray, which call one another so that objects nested in
 * objects or arrays are covered.
 */
#include "ConvenioCredentials.h"

#include <QJsonArray>

namespace services::json {

const QStringList& credentialFields()
{
    static const QStringList fields{QStringLiteral("ConvenioApiId"), QStringLiteral("ConvenioApiKey"),
                                    QStringLiteral("ConvenioApiSecret")};
    return fields;
}

bool isCredentialField(const QString& field)
{
    return credentialFields().contains(field);
}

// Relies on the order in credentialFields(): position 0 is the id, 1 the key, 2 the secret.
// Reordering that list alone would hand out the wrong value.
QString ConvenioCredentials::valueOf(const QString& field) const
{
    const QStringList& fields = credentialFields();
    if (field == fields.at(0))
        return apiId;
    if (field == fields.at(1))
        return apiKey;
    if (field == fields.at(2))
        return apiSecret;
    return {};
}

namespace {

QJsonValue masked(const QJsonValue& value);

QJsonArray maskedArray(const QJsonArray& array)
{
    QJsonArray out;
    for (const QJsonValue& item : array)
        out.append(masked(item));
    return out;
}

QJsonValue masked(const QJsonValue& value)
{
    if (value.isObject())
        return maskedForDisplay(value.toObject());
    if (value.isArray())
        return maskedArray(value.toArray());
    return value;
}

} // namespace

QJsonObject maskedForDisplay(const QJsonObject& payload)
{
    // Written only where something changes, so a payload without credentials
    // is handed back without a copy.
    QJsonObject out = payload;
    for (auto it = payload.constBegin(); it != payload.constEnd(); ++it) {
        // Matched by exact, case-sensitive name and tested first, so the whole value is masked
        // even when it is an object or array.
        if (isCredentialField(it.key()))
            out.insert(it.key(), QString::fromLatin1(kMaskedValue));
        else if (it->isObject() || it->isArray())
            out.insert(it.key(), masked(*it));
    }
    return out;
}

} // namespace services::json
