/*
 * Turns a filled registry into two outputs: a JSON object for programs and an aligned text table
 * for readers. Both walk the units in registration order and only read from the registry. The JSON
 * side builds each operation and type through small helpers that map enumerators to words and
 * empty texts to null. The text side makes one pass over the interfaces and one over the types,
 * adding up totals as it prints.
 */
#include "BindingRegistryDump.h"

#include <QJsonArray>
#include <QTextStream>

#include "BindingRegistry.h"

namespace services {

namespace {

// JSON null marks a text that is absent, so a consumer need not treat "" as a special case. Null
// and empty strings both count as absent.
QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString directionName(ParamDirection d)
{
    // There is no default label, so a compiler that checks enum switches can report a newly added
    // direction. In leaves the switch and takes the final return.
    switch (d) {
    case ParamDirection::InOut: return QStringLiteral("inout");
    case ParamDirection::Out: return QStringLiteral("out");
    case ParamDirection::In: break;
    }
    return QStringLiteral("in");
}

QString kindName(TypeKind kind)
{
    switch (kind) {
    case TypeKind::Class: return QStringLiteral("class");
    case TypeKind::Element: return QStringLiteral("element");
    case TypeKind::Enum: return QStringLiteral("enum");
    case TypeKind::Array: return QStringLiteral("array");
    case TypeKind::Alias: return QStringLiteral("alias");
    }
    return {};
}

// Flags are written as the raw bit set, not as names: a parameter that is optional (1) and
// nillable (4) shows 5. Parameters keep the order of op.params.
QJsonObject operationJson(const BindingOperation& op)
{
    QJsonArray params;
    for (const BindingParam& p : op.params) {
        params.append(QJsonObject{
            {QStringLiteral("name"), p.name},
            {QStringLiteral("direction"), directionName(p.direction)},
            {QStringLiteral("type"), p.typeName},
            {QStringLiteral("registered"), p.registered},
            {QStringLiteral("flags"), p.flags},
            {QStringLiteral("namespace"), textOrNull(p.ns)},
            {QStringLiteral("itemName"), textOrNull(p.itemName)},
        });
    }
    return QJsonObject{
        {QStringLiteral("name"), op.name},
        {QStringLiteral("soapAction"), op.soapAction},
        {QStringLiteral("result"), textOrNull(op.resultType)},
        {QStringLiteral("returnName"), textOrNull(op.returnName)},
        {QStringLiteral("flags"), op.flags},
        {QStringLiteral("returnFlags"), op.returnFlags},
        {QStringLiteral("returnNamespace"), textOrNull(op.returnNamespace)},
        {QStringLiteral("returnItemName"), textOrNull(op.returnItemName)},
        {QStringLiteral("params"), params},
    };
}

// Writes the keys shared by every kind first, then adds those that depend on the kind.
// externalName is null when the type name equals the XML name.
QJsonObject typeJson(const BindingType& t)
{
    QJsonObject o{
        {QStringLiteral("unit"), t.unit},
        {QStringLiteral("kind"), kindName(t.kind)},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("xmlName"), t.xmlName},
        {QStringLiteral("namespace"), t.ns},
        {QStringLiteral("externalName"), textOrNull(t.externalName())},
    };
    switch (t.kind) {
    case TypeKind::Class: {
        QJsonArray props;
        for (const BindingProperty& p : t.ownProperties) {
            props.append(QJsonObject{
                {QStringLiteral("name"), p.name},
                {QStringLiteral("type"), p.typeName},
                {QStringLiteral("flags"), p.flags},
                {QStringLiteral("itemName"), textOrNull(p.itemName)},
            });
        }
        o.insert(QStringLiteral("properties"), props);
        break;
    }
    case TypeKind::Element:
        // An element must have its base set by now, since the pointer is followed without a test.
        // Its properties are not repeated here; a reader finds them under the base class's name.
        o.insert(QStringLiteral("base"), t.base->name);
        break;
    case TypeKind::Enum:
        // The array position of a member is its ordinal.
        o.insert(QStringLiteral("members"), QJsonArray::fromStringList(t.members));
        break;
    case TypeKind::Array:
        o.insert(QStringLiteral("itemType"), t.itemTypeName);
        break;
    case TypeKind::Alias:
        // itemTypeName serves both kinds: an array writes it as the type of its items, an alias as
        // the type it stands for.
        o.insert(QStringLiteral("type"), t.itemTypeName);
        break;
    }
    return o;
}

} // namespace

QJsonObject registryToJson(const BindingRegistry& registry)
{
    QJsonArray interfaces;
    QJsonArray types;
    // One pass fills both lists. Only unit->types is walked, so the request and response message
    // types do not appear in the output.
    for (const auto& unit : registry.units()) {
        for (const BindingInterface& i : unit->interfaces) {
            QJsonArray ops;
            for (const BindingOperation& op : i.operations)
                ops.append(operationJson(op));
            interfaces.append(QJsonObject{
                {QStringLiteral("unit"), i.unit},
                {QStringLiteral("name"), i.name},
                {QStringLiteral("namespace"), i.ns},
                {QStringLiteral("defaultSoapAction"), i.defaultSoapAction},
                {QStringLiteral("encoding"), textOrNull(i.encoding)},
                {QStringLiteral("style"), i.style == InvokeStyle::Document ? QStringLiteral("document")
                                                                           : QStringLiteral("rpc")},
                {QStringLiteral("operations"), ops},
            });
        }
        for (const BindingType& t : unit->types)
            types.append(typeJson(t));
    }
    return QJsonObject{{QStringLiteral("interfaces"), interfaces}, {QStringLiteral("types"), types}};
}

QString registrySummary(const BindingRegistry& registry)
{
    QString text;
    QTextStream out(&text);
    int operations = 0;
    out << "Interfaces (unit, interface, style, encoding, operations, namespace):\n";
    for (const BindingInterface* i : registry.interfaces()) {
        operations += int(i->operations.size());
        // A QTextStream field width stays in force for every later write, so it is set back to 0
        // before each separator; otherwise the single space would be padded as well. Width 24 pads
        // "WSNFe" with 19 spaces, and a longer text is written in full.
        out << "  " << qSetFieldWidth(24) << Qt::left << i->unit << qSetFieldWidth(0) << ' '
            << qSetFieldWidth(30) << i->name << qSetFieldWidth(0) << ' '
            << qSetFieldWidth(9) << (i->style == InvokeStyle::Document ? "document" : "rpc") << qSetFieldWidth(0)
            << ' ' << qSetFieldWidth(11) << (i->encoding.isEmpty() ? QStringLiteral("(none)") : i->encoding)
            << qSetFieldWidth(0) << ' ' << qSetFieldWidth(4) << Qt::right << i->operations.size()
            << qSetFieldWidth(0) << Qt::left << "  " << i->ns << '\n';
    }
    out << "  " << registry.interfaces().size() << " interfaces, " << operations << " operations\n\n";
    out << "Types per unit (classes, element classes, arrays, enumerations, aliases, array item names):\n";
    // Slots 0 to 4 are indexed by the TypeKind value, and slot 5 counts array item names. A new
    // TypeKind would take value 5 and collide with that slot, so the arrays and both order lists
    // would have to grow with it.
    int totals[6] = {};
    for (const auto& unit : registry.units()) {
        int counts[6] = {};
        for (const BindingType& t : unit->types) {
            ++counts[int(t.kind)];
            // A class adds one to its own slot and, in slot 5, one for each property with a
            // registered item name. A class with three such properties adds 1 and 3.
            if (t.kind == TypeKind::Class)
                counts[5] += int(registry.externalPropertyNames(t).size());
        }
        out << "  " << qSetFieldWidth(24) << Qt::left << unit->name << qSetFieldWidth(0);
        // Columns follow the heading, not the enum: arrays (3) are printed before enumerations
        // (2), so the slots are read as 0, 1, 3, 2, 4, 5.
        const int order[6] = {int(TypeKind::Class), int(TypeKind::Element), int(TypeKind::Array),
                              int(TypeKind::Enum), int(TypeKind::Alias), 5};
        for (int k : order) {
            out << qSetFieldWidth(6) << Qt::right << counts[k] << qSetFieldWidth(0);
            totals[k] += counts[k];
        }
        out << Qt::left << '\n';
    }
    out << "  " << qSetFieldWidth(24) << Qt::left << "total" << qSetFieldWidth(0);
    // Must match the order used for the unit rows, or the totals would stand under the wrong
    // columns.
    const int order[6] = {int(TypeKind::Class), int(TypeKind::Element), int(TypeKind::Array),
                          int(TypeKind::Enum), int(TypeKind::Alias), 5};
    for (int k : order)
        out << qSetFieldWidth(6) << Qt::right << totals[k] << qSetFieldWidth(0);
    out << Qt::left << '\n';
    out.flush();
    return text;
}

} // namespace services
