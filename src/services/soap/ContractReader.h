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
#include <QHash>
#include <QXmlStreamReader>
#include <memory>
#include <unordered_map>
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
    // The parts of an RPC answer, up to the wrapper's end: the first element
    // is the result whatever its name (when the operation has one: the first
    // property), the others go to the out and in-out parameters by name, else
    // by position. An answer without its result throws SoapXmlError.
    void readRpcParts(DataContract& response, bool hasResult);

    // A contract alone, as ContractWriter::writeDocument writes it.
    static std::unique_ptr<DataContract> readDocument(const QByteArray& xml, const BindingType& type,
                                                      SoapEncoding encoding = SoapEncoding::Literal);

    // Throws SoapXmlError with the reader's position and the path read so far.
    [[noreturn]] void fail(const QString& what) const;
    // Refuses the entity reference xml stands on: one the parser could not
    // resolve (an external entity: nothing is fetched), whose text is missing.
    [[noreturn]] void unresolvedEntity() const;

private:
    void readProperty(DataContract& contract, int index);
    // What the attributes of the element xml stands on say: nil
    // (xsi:nil="true"), and in encoded messages a reference (href).
    struct Marks {
        bool nil = false;
        bool reference = false;
    };
    Marks marks() const;
    void readArrayItem(DataContract& contract, int index, const BindingProperty& p, DataContract::Shape shape,
                       Marks m);
    // The text of the element xml stands on, up to its end: as a string of
    // its own, or (for a value that is parsed, not kept) as a view of a
    // buffer reused from value to value, valid until the next read.
    QString readText();
    QStringView readTextView();
    void readTextInto(QString& text, bool fresh);
    QVariant readVariant(int depth);
    QString captureElement();
    qint64 parseInteger(QStringView text, BuiltinType builtin);
    int findProperty(const BindingType& type, QStringView name, int cursor);

    QXmlStreamReader& xml_;
    SoapEncoding encoding_;
    std::vector<const QString*> path_;
    // Element name -> property index, per type met in this message.
    std::unordered_map<const BindingType*, QHash<QStringView, int>> names_;
    QString scratch_;
    // Properties stored by the last contract read, per type.
    std::unordered_map<const BindingType*, int> storedCounts_;
    // Items of the last array of contracts read, per property.
    std::unordered_map<const BindingProperty*, int> itemCounts_;
};

// Scalar texts as XML Schema reads them; each throws SoapXmlError naming
// nothing (ContractReader adds the element).
double parseXmlDouble(QStringView text, bool* ok);
bool parseXmlBoolean(QStringView text, bool* ok);
// [+-]digits: an integer, whatever its size.
bool isIntegerText(QStringView text);

} // namespace services::soap
