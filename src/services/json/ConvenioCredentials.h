#pragma once
// The agreement's API credentials. They come only from the caller's settings,
// never from a dataset or a default, and are hidden wherever a payload is
// shown or written to a log.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace services::json {

struct ConvenioCredentials {
    QString apiId;
    QString apiKey;
    QString apiSecret;

    // The value for one of the credential field names; empty for any other.
    QString valueOf(const QString& field) const;
};

// "ConvenioApiId", "ConvenioApiKey", "ConvenioApiSecret".
const QStringList& credentialFields();
bool isCredentialField(const QString& field);

// What stands in for a credential's value in anything shown or logged.
inline constexpr const char* kMaskedValue = "********";

// The payload with every credential field that is present replaced by
// kMaskedValue, at any depth.
QJsonObject maskedForDisplay(const QJsonObject& payload);

} // namespace services::json
