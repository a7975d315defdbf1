#pragma once
// The literal namespaces that the binding tables name by token.
//
// The tables write the namespaces that belong to a deployment as tokens:
// {wcf} the WCF default namespace, {dc}X a WCF data-contract namespace (the
// data-contract prefix followed by the type namespace X), {arrays} and
// {message} the WCF serialization-arrays and message namespaces, and
// {delivery}, {traceability}, {freight} the namespaces of the
// delivery-programming service and of the meat-traceability and
// freight-payment providers. Each token has one value, read once from the
// environment (ANTEMORTEM_NS_*) with the defaults below.
#include <QString>

namespace services {

struct ServiceNamespaces {
    QString wcfDefault = QStringLiteral("http://tempuri.org/");
    QString dataContractPrefix = QStringLiteral("http://schemas.datacontract.org/2004/07/");
    QString wcfArrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    QString wcfMessage = QStringLiteral("http://schemas.microsoft.com/Message");
    QString deliveryProgramming = QStringLiteral("http://sivirafull.example.com/SiviraFullWebService.asmx");
    QString meatTraceability = QStringLiteral("http://leitorcarnes.example.com/ws/");
    QString freightPayment = QStringLiteral("http://webservice.pamcard.example.com");

    // The defaults, each replaced by its environment variable when set and not empty.
    static ServiceNamespaces fromEnvironment();

    // A table's namespace or SOAP-action text with its leading token replaced
    // by its value; "-" is empty; any other text stands as it is. An unknown
    // token yields a null string.
    QString resolve(QStringView text) const;
};

} // namespace services
