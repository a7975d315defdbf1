#pragma once
// Writes data contracts as XML, driven only by their binding types.
//
// Literal (document style, WCF conventions): a property is an element named
// after it in the namespace of the type that declares it (no namespace where
// it is flagged unqualified); an array is a wrapper element with one item
// element per item, named by the property's registered item name or else the
// item type's XML name, in the array type's namespace (a property flagged
// repeating writes its items without the wrapper); nil is xsi:nil="true";
// enumerations are their member names, decimals their exact text, dates
// xs:dateTime with their zone, byte arrays base64.
//
// Encoded (RPC, SOAP 1.1 encoding): the same values, every element
// unqualified and typed with xsi:type, arrays as soapenc:Array with
// soapenc:arrayType and items named "item".
//
// Unset optional properties are not written; every other property is, an
// unset one as nil where that is allowed and as its type's empty value
// otherwise (0, false, "", the first enumeration member, the earliest date).
// The caller declares the xsi, xsd and soapenc prefixes on an enclosing
// element (SoapEnvelope does; writeDocument() does it for a contract alone).
#include <QString>

#include "services/DataContract.h"
#include "SoapNames.h"
#include "XmlOut.h"

namespace services::soap {

class ContractWriter {
public:
    ContractWriter(XmlOut& out, SoapEncoding encoding);

    // The contract as one element (name in namespace ns).
    void writeContract(const QString& ns, const QString& name, const DataContract& contract);
    // The contract's stored properties as children of the element open in out.
    void writeMembers(const DataContract& contract);

    // A contract alone as an XML document (UTF-8), its root element named
    // after its type's XML name in the type's namespace.
    static QByteArray writeDocument(const DataContract& contract, SoapEncoding encoding = SoapEncoding::Literal);

private:
    void writeProperty(const BindingProperty& p, const DataContract::Value& value, const QString& memberNs);
    void writeEmptyValue(const BindingProperty& p, DataContract::Shape shape, const QString& ns);
    void writeNil(const QString& ns, const QString& name);
    void typeAttribute(const BindingProperty& p, DataContract::Shape shape);
    void typeAttributeOf(const BindingType* type, BuiltinType builtin);
    void arrayTypeAttribute(const BindingType& array, qsizetype count);
    void writeVariant(const QString& ns, const QString& name, const QVariant& value, int depth);
    void writeXmlDocument(const BindingProperty& p, const QString& ns, const QString& xml);
    QString itemElementName(const BindingProperty& p) const;

    XmlOut& out_;
    SoapEncoding encoding_;
};

// Texts of scalar values as XML Schema writes them.
QString xmlDouble(double value);
QString xmlBoolean(bool value);

} // namespace services::soap
