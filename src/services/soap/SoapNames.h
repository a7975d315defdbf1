#pragma once
// Namespaces and prefixes of SOAP 1.1 messages.
#include <QString>

namespace services::soap {

inline const QString& envelopeNs()
{
    static const QString ns = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    return ns;
}
inline const QString& encodingNs()
{
    static const QString ns = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
    return ns;
}
inline const QString& xsiNs()
{
    static const QString ns = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    return ns;
}
inline const QString& xsdNs()
{
    static const QString ns = QStringLiteral("http://www.w3.org/2001/XMLSchema");
    return ns;
}

// How the values of a message are written: document/literal (the element
// names and namespaces of the schema) or RPC with SOAP 1.1 encoding
// (unqualified parts and members, xsi:type on every value, SOAP arrays).
enum class SoapEncoding { Literal, Encoded };

// Fixed prefixes declared on the envelope (or on a contract written alone).
inline constexpr QLatin1StringView kSoapPrefix{"soap"};
inline constexpr QLatin1StringView kXsiPrefix{"xsi"};
inline constexpr QLatin1StringView kXsdPrefix{"xsd"};
inline constexpr QLatin1StringView kEncPrefix{"soapenc"};

} // namespace services::soap
