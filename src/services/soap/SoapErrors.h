#pragma once
// The errors of the SOAP run time. None of their texts carries a parameter
// value, so a password passed to an operation never ends up in one.
#include <QString>
#include <stdexcept>

namespace services::soap {

class SoapError : public std::runtime_error {
public:
    explicit SoapError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

// XML that cannot be written or read as the binding says: bad XML, a wrong
// type, an unknown enumeration member. The text names the element.
class SoapXmlError : public SoapError {
public:
    using SoapError::SoapError;
};

// A SOAP fault sent by the server.
class SoapFault : public SoapError {
public:
    SoapFault(QString code, QString text)
        : SoapError(QStringLiteral("SOAP fault %1: %2").arg(code, text))
        , code_(std::move(code))
        , text_(std::move(text))
    {
    }
    const QString& code() const { return code_; }
    const QString& text() const { return text_; }

private:
    QString code_;
    QString text_;
};

// The request did not get an answer that could be read as SOAP: connection
// refused, time-out, too many redirects, an answer over the size limit, an
// HTTP error without a fault.
class SoapTransportError : public SoapError {
public:
    using SoapError::SoapError;
};

} // namespace services::soap
