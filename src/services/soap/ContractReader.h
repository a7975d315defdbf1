#pragma once
// Reads data contracts from XML, driven only by their binding types: what
// ContractWriter writes, and what other SOAP stacks send for the same schema.
//
// Members are matched by local name, in the schema's order first; unknown
// elements are skipped, missing ones leave the property unset, nil
// (xsi:nil="true") sets it without a value. In encoded messages any child of
// an array counts as an item and xsi:type decides what a variant holds.
//
// Bad XML, a value that does not fit its type or an unknown enumeration
// member throws SoapXmlError naming the element's path; the objects read so
// far are freed, never handed on.
#include <QByteArray>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

#include "services/DataContract.h"
#include "SoapNames.h"

namespace services::soap {

class ContractReader {
public:
    ContractReader(QXmlStreamReader& xml, SoapEncoding encoding);

    // xml stands on the contract's start element; reads up to its end element.
    std::unique_ptr<DataContract> readContract(const BindingType& type);
    // Reads the children of the element xml stands on into contract, up to
    // the element's end.
    void readMembers(DataContract& contract);

    // A contract alone, as ContractWriter::writeDocument writes it.
    static std::unique_ptr<DataContract> readDocument(const QByteArray& xml, const BindingType& type,
                                                      SoapEncoding encoding = SoapEncoding::Literal);

    // Throws SoapXmlError with the reader's position and the path read so far.
    [[noreturn]] void fail(const QString& what) const;

private:
    void readProperty(DataContract& contract, int index);
    void readArrayItem(DataContract& contract, int index, const BindingProperty& p, DataContract::Shape shape);
    QString readText();
    bool isNil();
    QVariant readVariant(int depth);
    QString captureElement();
    qint64 parseInteger(const QString& text, BuiltinType builtin);

    QXmlStreamReader& xml_;
    SoapEncoding encoding_;
    std::vector<const QString*> path_;
};

// Scalar texts as XML Schema reads them; each throws SoapXmlError naming
// nothing (ContractReader adds the element).
double parseXmlDouble(QStringView text, bool* ok);
bool parseXmlBoolean(QStringView text, bool* ok);

} // namespace services::soap
