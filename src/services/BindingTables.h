#pragma once
// The records of the binding tables once read: interfaces with their
// operations and parameters, and the data-contract types of a binding unit.
// Namespaces and SOAP actions are held as full literal texts.
#include <QHash>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace services {

// Flags of operations, parameters and properties (a bit set).
enum BindingFlag : int {
    FlagOptional = 1,     // may be absent; an optional property has a specified flag
    FlagUnbounded = 2,    // repeats without a wrapper element
    FlagNillable = 4,     // may be sent as nil
    FlagUnqualified = 8,  // element name written without namespace
    FlagElementRef = 128, // reference to a global element
};

enum class ParamDirection { In, InOut, Out };
enum class InvokeStyle { Rpc, Document };
enum class TypeKind { Class, Element, Enum, Array, Alias };

// The value types no unit declares. Everything else a table names is a type
// of the same unit.
enum class BuiltinType {
    None, // a type of the unit
    String,
    WideString,
    Integer,
    Int64,
    Double,
    SmallInt,
    Byte,
    Boolean,
    Decimal,  // TXSDecimal: xs:decimal carried as text
    DateTime, // TXSDateTime: xs:dateTime
    Variant,
    XmlDocument,
};

// The builtin a table's type name stands for (None for any other name).
BuiltinType builtinTypeNamed(QStringView name);
// The XML Schema type a builtin is written as ("string", "int", "dateTime", ...;
// "anyType" for a variant and an XML document).
QString xmlSchemaTypeName(BuiltinType type);
// The values an integer builtin holds (Integer's 32-bit range for any other).
struct IntegerRange {
    qint64 low;
    qint64 high;
};
IntegerRange integerRange(BuiltinType type);

struct BindingType;

struct BindingParam {
    QString name;
    QString typeName;
    ParamDirection direction = ParamDirection::In;
    bool registered = false; // has a parameter registration of its own
    int flags = 0;
    QString ns;       // namespace of the part's type; empty when none registered
    QString itemName; // element name of each item of an array part
    const BindingType* type = nullptr; // null for a builtin
};

struct BindingOperation {
    QString name;
    QString soapAction;
    QString resultType; // empty for an operation without a result
    const BindingType* result = nullptr;
    bool hasMethodInfo = false; // registered with return name and flags
    QString returnName;
    int flags = 0;
    int returnFlags = 0;
    QString returnNamespace;
    QString returnItemName;
    std::vector<BindingParam> params;
    // The messages of the operation as contract types (see addMessageTypes):
    // request: the in and in-out parameters; response: the result, then the
    // in-out and out parameters. Set once the unit is read.
    const BindingType* request = nullptr;
    const BindingType* response = nullptr;

    const BindingParam* param(QStringView name) const;
};

struct BindingInterface {
    QString unit;
    QString name;
    QString ns;
    QString defaultSoapAction; // pattern with "%operationName%", or empty
    QString encoding;          // empty when none is declared
    InvokeStyle style = InvokeStyle::Rpc;
    std::vector<BindingOperation> operations;

    const BindingOperation* operation(QStringView name) const;
};

struct BindingProperty {
    QString name;
    QString typeName;
    int flags = 0;
    QString itemName; // element name of each item of an array property, where registered
    BuiltinType builtin = BuiltinType::None;
    const BindingType* type = nullptr; // null for a builtin

    bool optional() const { return flags & FlagOptional; }
    // The external name registered for the property: [ArrayItemName="..."] or empty.
    QString externalName() const;
};

struct BindingType {
    QString unit;
    TypeKind kind = TypeKind::Class;
    QString name;
    QString xmlName;
    QString ns;
    // Class: its properties in element order. Element: empty (see properties()).
    std::vector<BindingProperty> ownProperties;
    // Element: the complex-type class it derives from.
    const BindingType* base = nullptr;
    // Enumeration: members in ordinal order.
    QStringList members;
    // Array: its item type. Alias: the type it stands for.
    QString itemTypeName;
    BuiltinType itemBuiltin = BuiltinType::None;
    const BindingType* itemType = nullptr;

    // Registered with the XML name as external name only where the type name differs.
    QString externalName() const { return name == xmlName ? QString() : xmlName; }
    // The complex-type class behind a class or element.
    const BindingType& contractClass() const { return base ? *base : *this; }
    const std::vector<BindingProperty>& properties() const { return contractClass().ownProperties; }
    const BindingProperty* property(QStringView name) const;
    int propertyIndex(QStringView name) const;
    // Array: the XML name of its item type (the element name of each item
    // where the property that holds the array registers none).
    QString itemXmlName() const { return itemType ? itemType->xmlName : xmlSchemaTypeName(itemBuiltin); }
    // Ordinal of an enumeration member, -1 when it is none.
    int memberOrdinal(QStringView member) const;
    bool isContract() const { return kind == TypeKind::Class || kind == TypeKind::Element; }
};

struct BindingUnit {
    QString name;
    std::vector<BindingInterface> interfaces;
    std::deque<BindingType> types; // declaration order; addresses stay put
    QHash<QString, const BindingType*> typesByName;
    // The operations' message types; not registered types, so not in types.
    std::deque<BindingType> messageTypes;

    const BindingType* type(QStringView name) const;
};

// The name of an operation's result part: the registered return name, or the
// convention of the interface's style ("<operation>Result" for document
// style, "return" for RPC).
QString resultPartName(const BindingInterface& iface, const BindingOperation& op);

// Builds the request and response message types of every operation of the
// unit's interfaces: contract classes in the interface's namespace named after
// the operation ("GerarEncaixeRetira", "GerarEncaixeRetiraResponse") with one
// property per part, so that a message is filled, written and read like any
// other contract. RPC parts are unqualified and always written; document parts
// carry their registered flags.
void addMessageTypes(BindingUnit& unit);

} // namespace services
