#pragma once
// SOAP 1.1 envelopes of one interface's operations, both ways.
//
// Document-style interfaces wrap the parts in an element named after the
// operation ("<operation>Response" for the answer) in the interface's
// namespace, the parts qualified unless flagged otherwise; RPC interfaces
// write the same wrapper with SOAP encoding (unqualified parts with
// xsi:type, soapenv:encodingStyle on the envelope). The message text is in
// the interface's encoding: UTF-8, or ISO-8859-1 with every character outside
// it as a character reference.
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>

#include "services/DataContract.h"
#include "SoapNames.h"

namespace services::soap {

SoapEncoding encodingOf(const BindingInterface& iface);
// The interface's character encoding on the wire: "UTF-8" or "ISO-8859-1".
QString charsetOf(const BindingInterface& iface);

class SoapEnvelope {
public:
    // A new, empty request (or response) of an operation: a contract of its
    // message type, one property per part.
    static std::unique_ptr<DataContract> newRequest(const BindingOperation& op);
    static std::unique_ptr<DataContract> newResponse(const BindingOperation& op);

    static QByteArray writeRequest(const BindingInterface& iface, const BindingOperation& op,
                                   const DataContract& request);
    static QByteArray writeResponse(const BindingInterface& iface, const BindingOperation& op,
                                    const DataContract& response);
    static QByteArray writeFault(const QString& code, const QString& text);

    // The answer to an operation; a SOAP fault in it throws SoapFault, XML
    // that does not fit throws SoapXmlError.
    static std::unique_ptr<DataContract> readResponse(const BindingInterface& iface, const BindingOperation& op,
                                                      const QByteArray& message);
    // A request to any operation of the interface, found by its wrapper element.
    static std::pair<const BindingOperation*, std::unique_ptr<DataContract>>
    readRequest(const BindingInterface& iface, const QByteArray& message);
};

} // namespace services::soap
