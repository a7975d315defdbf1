/*
 * Holds the look-ups and small conversions on the binding records: builtin names to their types,
 * XML Schema names and value ranges, and members found by name. The searches over parameters,
 * operations, properties and enumeration members are linear and return the first exact match,
 * while a unit finds its types through a hash. A failed search gives null, -1 or BuiltinType::None
 * and never throws. Returned pointers refer into the record that was searched, so they last only
 * as long as its container is left unchanged.
 */
#include "BindingTables.h"

#include <limits>

namespace services {

// The comparison is case-sensitive: "Integer" is found, while "integer" gives None and so counts
// as a type of the unit.
BuiltinType builtinTypeNamed(QStringView name)
{
    struct Entry {
        QStringView name;
        BuiltinType type;
    };
    static constexpr Entry kBuiltins[] = {
        {u"string", BuiltinType::String},         {u"WideString", BuiltinType::WideString},
        {u"Integer", BuiltinType::Integer},       {u"Int64", BuiltinType::Int64},
        {u"Double", BuiltinType::Double},         {u"SmallInt", BuiltinType::SmallInt},
        {u"Byte", BuiltinType::Byte},             {u"Boolean", BuiltinType::Boolean},
        {u"TXSDecimal", BuiltinType::Decimal},    {u"TXSDateTime", BuiltinType::DateTime},
        {u"Variant", BuiltinType::Variant},       {u"XMLDocument", BuiltinType::XmlDocument},
    };
    for (const Entry& e : kBuiltins)
        if (e.name == name)
            return e.type;
    return BuiltinType::None;
}

// Not reversible: both string types become "string", and None shares "anyType" with the variant
// and the XML document.
QString xmlSchemaTypeName(BuiltinType type)
{
    switch (type) {
    case BuiltinType::String:
    case BuiltinType::WideString: return QStringLiteral("string");
    case BuiltinType::Integer: return QStringLiteral("int");
    case BuiltinType::Int64: return QStringLiteral("long");
    case BuiltinType::Double: return QStringLiteral("double");
    case BuiltinType::SmallInt: return QStringLiteral("short");
    case BuiltinType::Byte: return QStringLiteral("unsignedByte");
    case BuiltinType::Boolean: return QStringLiteral("boolean");
    case BuiltinType::Decimal: return QStringLiteral("decimal");
    case BuiltinType::DateTime: return QStringLiteral("dateTime");
    case BuiltinType::Variant:
    case BuiltinType::XmlDocument:
    case BuiltinType::None: break;
    }
    return QStringLiteral("anyType");
}

IntegerRange integerRange(BuiltinType type)
{
    switch (type) {
    case BuiltinType::Int64: return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    case BuiltinType::SmallInt: return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    // Byte is unsigned, unlike the other integer types here, which matches its schema name
    // "unsignedByte".
    case BuiltinType::Byte: return {0, 255};
    default: return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    }
}

const BindingParam* BindingOperation::param(QStringView wanted) const
{
    for (const BindingParam& p : params)
        if (p.name == wanted)
            return &p;
    return nullptr;
}

const BindingOperation* BindingInterface::operation(QStringView wanted) const
{
    for (const BindingOperation& op : operations)
        if (op.name == wanted)
            return &op;
    return nullptr;
}

// An item name of "item" gives [ArrayItemName="item"]; without one the result is empty, not a pair
// of empty quotes.
QString BindingProperty::externalName() const
{
    if (itemName.isEmpty())
        return {};
    return QStringLiteral("[ArrayItemName=\"%1\"]").arg(itemName);
}

const BindingProperty* BindingType::property(QStringView wanted) const
{
    const int i = propertyIndex(wanted);
    return i < 0 ? nullptr : &properties()[size_t(i)];
}

// The index counts within properties(), which for an element is the list of its base class. An
// element and its base therefore give the same index for a name.
int BindingType::propertyIndex(QStringView wanted) const
{
    const auto& props = properties();
    for (size_t i = 0; i < props.size(); ++i)
        if (props[i].name == wanted)
            return int(i);
    return -1;
}

// For members A, B, C, the name "C" gives 2.
int BindingType::memberOrdinal(QStringView member) const
{
    for (qsizetype i = 0; i < members.size(); ++i)
        if (members[i] == member)
            return int(i);
    return -1;
}

const BindingType* BindingUnit::type(QStringView wanted) const
{
    return typesByName.value(wanted.toString(), nullptr);
}

} // namespace services
