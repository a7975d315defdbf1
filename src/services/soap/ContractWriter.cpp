/*
 * Writes a tree of data contracts as XML through an XmlOut, in the form ContractReader reads.
 * writeMembers goes through the properties in the type's order, and writeProperty chooses the text
 * or structure by shape, calling writeContract for nested contracts and writeVariant for values
 * that carry their own type. The encoding runs through all of it: literal output qualifies
 * elements by namespace, encoded output leaves members unqualified and adds xsi:type and array
 * attributes. These go out right after an element is started, before its content.
 */
#include "ContractWriter.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <cmath>

#include "SoapErrors.h"

namespace services::soap {

using Shape = DataContract::Shape;
using Value = DataContract::Value;

QString xmlDouble(double value)
{
    // Qt would write "nan" and "inf", which are not the XML Schema spellings, so the special
    // values are handled before the general case. parseXmlDouble accepts the same three names.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) // Qt writes negative zero as "0"
        return std::signbit(value) ? QStringLiteral("-0") : QStringLiteral("0");
    // The shortest text that reads back as the same double: 0.1 goes out as 0.1, not with
    // seventeen digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString xmlBoolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

namespace {

const QString& itemName()
{
    static const QString name = QStringLiteral("item");
    return name;
}

// The empty value of a date that must be written: the earliest xs:dateTime
// that .NET and Java stacks also use as their "no date".
const XsDateTime& earliestDate()
{
    static const XsDateTime date(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
    return date;
}

bool isArrayShape(Shape s)
{
    switch (s) {
    case Shape::TextArray:
    case Shape::IntegerArray:
    case Shape::EnumArray:
    case Shape::VariantArray:
    case Shape::ContractArray: return true;
    default: return false;
    }
}

// The same bound as in ContractReader::readVariant: depths 0 to 32 pass and 33 is refused, so
// nesting accepted here can also be read back.
constexpr int kMaxVariantDepth = 32;

} // namespace

ContractWriter::ContractWriter(XmlOut& out, SoapEncoding encoding)
    : out_(out)
    , encoding_(encoding)
{
}

QByteArray ContractWriter::writeDocument(const DataContract& contract, SoapEncoding encoding)
{
    QString text;
    text.reserve(4096);
    XmlOut out(text);
    const BindingType& type = contract.type();
    out.start(type.ns, type.xmlName);
    // Attributes further down spell these prefixes out (xsi:nil, soapenc:arrayType), so they have
    // to be in scope before any member is written.
    out.declarePrefix(kXsiPrefix, xsiNs());
    out.declarePrefix(kXsdPrefix, xsdNs());
    if (encoding == SoapEncoding::Encoded)
        out.declarePrefix(kEncPrefix, encodingNs());
    ContractWriter writer(out, encoding);
    if (encoding == SoapEncoding::Encoded)
        out.attribute(QLatin1StringView("xsi:type"), out.prefixFor(type.ns) + QLatin1Char(':') + type.xmlName);
    // Calls writeMembers and not writeContract, because the root element is already open and
    // carries the declarations.
    writer.writeMembers(contract);
    out.end();
    return text.toUtf8();
}

// Declares none of the fixed prefixes itself: whoever calls this for a message must have them
// declared on an outer element.
void ContractWriter::writeContract(const QString& ns, const QString& name, const DataContract& contract)
{
    out_.start(ns, name);
    const BindingType& type = contract.type();
    if (encoding_ == SoapEncoding::Encoded)
        out_.attribute(QLatin1StringView("xsi:type"), out_.prefixFor(type.ns) + QLatin1Char(':') + type.xmlName);
    writeMembers(contract);
    out_.end();
}

void ContractWriter::writeMembers(const DataContract& contract)
{
    const BindingType& type = contract.type();
    const auto& props = type.properties();
    const QString& memberNs = type.ns;
    if (encoding_ == SoapEncoding::Literal) {
        // Members in another namespace than the element's: one prefix for all of them.
        for (const BindingProperty& p : props)
            if (!(p.flags & FlagUnqualified)) {
                // One qualified member is enough to need the namespace. Declaring it here, on the
                // parent, spares the members from declaring it one by one; if the flag marks all
                // of them as unqualified, nothing is declared.
                out_.declare(memberNs);
                break;
            }
    }
    for (size_t i = 0; i < props.size(); ++i) {
        // An unset property leaves no trace in the XML, while one stored without a value is still
        // passed on. The order is that of the type, whatever order the values were set in.
        if (!contract.isStoredAt(int(i)))
            continue;
        writeProperty(props[i], contract.valueAt(int(i)), memberNs);
    }
}

QString ContractWriter::itemElementName(const BindingProperty& p) const
{
    // The first rule that fits decides: the fixed name in encoded messages, then the property's
    // own item name, then the property's name if it repeats without a wrapper, and last the name
    // from the array type or the builtin. For repeated properties this agrees with what
    // ContractReader looks for.
    if (encoding_ == SoapEncoding::Encoded)
        return itemName();
    if (!p.itemName.isEmpty())
        return p.itemName;
    if (p.flags & FlagUnbounded)
        return p.name;
    return p.type ? p.type->itemXmlName() : xmlSchemaTypeName(p.builtin);
}

void ContractWriter::writeNil(const QString& ns, const QString& name)
{
    out_.start(ns, name);
    out_.attribute(QLatin1StringView("xsi:nil"), u"true");
    out_.end();
}

void ContractWriter::typeAttributeOf(const BindingType* type, BuiltinType builtin)
{
    // An alias is not announced under its own name but as the XML Schema type behind it, taken
    // from itemBuiltin. A null type means a plain builtin, so the second parameter counts in that
    // case alone.
    if (type && type->kind != TypeKind::Alias) {
        out_.attribute(QLatin1StringView("xsi:type"), out_.prefixFor(type->ns) + QLatin1Char(':') + type->xmlName);
        return;
    }
    const BuiltinType b = type ? type->itemBuiltin : builtin;
    out_.attribute(QLatin1StringView("xsi:type"), QString(kXsdPrefix) + QLatin1Char(':') + xmlSchemaTypeName(b));
}

void ContractWriter::arrayTypeAttribute(const BindingType& array, qsizetype count)
{
    out_.attribute(QLatin1StringView("xsi:type"), QString(kEncPrefix) + QLatin1String(":Array"));
    QString itemType;
    // The item type follows the same alias rule as typeAttributeOf, with the count in brackets:
    // three strings give "xsd:string[3]". The attribute stands before the items, so count must be
    // known beforehand and match what is then written.
    if (array.itemType && array.itemType->kind != TypeKind::Alias)
        itemType = out_.prefixFor(array.itemType->ns) + QLatin1Char(':') + array.itemType->xmlName;
    else
        itemType = QString(kXsdPrefix) + QLatin1Char(':')
            + xmlSchemaTypeName(array.itemType ? array.itemType->itemBuiltin : array.itemBuiltin);
    out_.attribute(QLatin1StringView("soapenc:arrayType"), QStringLiteral("%1[%2]").arg(itemType).arg(count));
}

void ContractWriter::typeAttribute(const BindingProperty& p, Shape shape)
{
    // A variant gets its type from the value in writeVariant, and an XML document is inserted as
    // it is, so neither is typed here.
    if (encoding_ != SoapEncoding::Encoded || shape == Shape::Variant || shape == Shape::XmlDocument)
        return;
    if (shape == Shape::Bytes) {
        out_.attribute(QLatin1StringView("xsi:type"), QString(kXsdPrefix) + QLatin1String(":base64Binary"));
        return;
    }
    typeAttributeOf(p.type, p.builtin);
}

void ContractWriter::writeEmptyValue(const BindingProperty& p, Shape shape, const QString& ns)
{
    // A property without a value that must be written and cannot be nil.
    switch (shape) {
    // There is no neutral text for these two, so they go out as nil although the property is not
    // marked nillable.
    case Shape::Contract:
    case Shape::Variant: writeNil(ns, p.name); return;
    case Shape::XmlDocument:
        // An element reference has no element of its own to carry nil, so nothing is written.
        if (p.flags & FlagElementRef)
            return;
        writeNil(ns, p.name);
        return;
    default: break;
    }
    if (p.flags & FlagUnbounded)
        return; // no items
    out_.start(ns, p.name);
    // An empty array in an encoded message still states its item type, with a count of 0.
    if (isArrayShape(shape) && encoding_ == SoapEncoding::Encoded) {
        arrayTypeAttribute(*p.type, 0);
    } else {
        typeAttribute(p, shape);
    }
    // Numbers, booleans, dates and enumerations need some text to be valid, so they get a neutral
    // one. For an enumeration that is the first member; value(0) gives an empty string if there
    // are no members, where at(0) would not be allowed.
    switch (shape) {
    case Shape::Integer: out_.text(u"0"); break;
    case Shape::Double: out_.text(u"0"); break;
    case Shape::Boolean: out_.text(u"false"); break;
    case Shape::Decimal: out_.text(u"0"); break;
    case Shape::DateTime: out_.text(earliestDate().toXml()); break;
    case Shape::Enum: out_.text(p.type->members.value(0)); break;
    default: break; // text, bytes, arrays: empty
    }
    out_.end();
}

void ContractWriter::writeProperty(const BindingProperty& p, const Value& value, const QString& memberNs)
{
    const Shape shape = DataContract::shapeOf(p);
    // A null namespace stands for an unqualified element. Encoded messages use it for members
    // throughout, literal ones for properties that carry the flag.
    const QString& ns = (encoding_ == SoapEncoding::Encoded || (p.flags & FlagUnqualified)) ? QString() : memberNs;
    static const QString none;
    const QString& elementNs = ns.isNull() ? none : ns;

    // The property was set without a value. nil needs an element of the property's own, which
    // neither a repeated property nor an element reference has, so these go to writeEmptyValue
    // even when they are nillable.
    if (std::holds_alternative<std::monostate>(value)) {
        if ((p.flags & FlagNillable) && !(p.flags & FlagUnbounded) && !(p.flags & FlagElementRef))
            writeNil(elementNs, p.name);
        else
            writeEmptyValue(p, shape, elementNs);
        return;
    }

    auto scalar = [&](QStringView text) {
        out_.start(elementNs, p.name);
        typeAttribute(p, shape);
        out_.text(text);
        out_.end();
    };

    switch (shape) {
    case Shape::Text: scalar(std::get<QString>(value)); return;
    case Shape::Integer: scalar(QString::number(std::get<qint64>(value))); return;
    case Shape::Double: scalar(xmlDouble(std::get<double>(value))); return;
    case Shape::Boolean: scalar(xmlBoolean(std::get<bool>(value))); return;
    case Shape::Decimal: scalar(std::get<XsDecimal>(value).text()); return;
    case Shape::DateTime: scalar(std::get<XsDateTime>(value).toXml()); return;
    // The ordinal must be a valid index into the members, as at() has no fallback.
    case Shape::Enum: scalar(p.type->members.at(std::get<DataContract::EnumOrdinal>(value).value)); return;
    case Shape::Bytes: scalar(QString::fromLatin1(std::get<QByteArray>(value).toBase64())); return;
    case Shape::Variant: writeVariant(elementNs, p.name, std::get<QVariant>(value), 0); return;
    case Shape::XmlDocument: writeXmlDocument(p, elementNs, std::get<DataContract::XmlText>(value).value); return;
    case Shape::Contract: {
        const auto& child = std::get<std::unique_ptr<DataContract>>(value);
        if (!child) {
            writeNil(elementNs, p.name);
            return;
        }
        writeContract(elementNs, p.name, *child);
        return;
    }
    default: break;
    }

    // Arrays: a wrapper with one element per item, or the items alone where
    // the property repeats without a wrapper.
    const BindingType& array = *p.type;
    const bool wrapped = !(p.flags & FlagUnbounded);
    // Items are unqualified in encoded messages. In literal ones they take the array type's
    // namespace inside a wrapper, unless the property is unqualified, and the property's own
    // namespace where they stand without one.
    const QString& itemNs = encoding_ == SoapEncoding::Encoded ? none
        : wrapped ? (p.flags & FlagUnqualified ? none : array.ns)
                  : elementNs;
    const QString item = itemElementName(p);
    // Needed before the items are written, because the array attribute on the wrapper's start tag
    // states their number.
    auto count = [&]() -> qsizetype {
        switch (shape) {
        case Shape::TextArray: return std::get<QStringList>(value).size();
        case Shape::IntegerArray: return std::get<QList<qint64>>(value).size();
        case Shape::EnumArray: return std::get<DataContract::EnumOrdinals>(value).values.size();
        case Shape::VariantArray: return std::get<QVariantList>(value).size();
        default: return qsizetype(std::get<DataContract::Items>(value).size());
        }
    };
    if (wrapped) {
        out_.start(elementNs, p.name);
        // In a literal message the items may live in another namespace than the wrapper. Declaring
        // it once on the wrapper keeps the declaration from being repeated on the items.
        if (encoding_ == SoapEncoding::Encoded)
            arrayTypeAttribute(array, count());
        else if (itemNs != elementNs && !itemNs.isEmpty())
            out_.declare(itemNs);
    }
    auto scalarItem = [&](QStringView text) {
        out_.start(itemNs, item);
        if (encoding_ == SoapEncoding::Encoded)
            typeAttributeOf(array.itemType, array.itemBuiltin);
        out_.text(text);
        out_.end();
    };
    switch (shape) {
    case Shape::TextArray:
        for (const QString& s : std::get<QStringList>(value))
            scalarItem(s);
        break;
    case Shape::IntegerArray:
        for (qint64 n : std::get<QList<qint64>>(value))
            scalarItem(QString::number(n));
        break;
    case Shape::EnumArray:
        for (int ordinal : std::get<DataContract::EnumOrdinals>(value).values)
            scalarItem(array.itemType->members.at(ordinal));
        break;
    case Shape::VariantArray:
        for (const QVariant& v : std::get<QVariantList>(value))
            writeVariant(itemNs, item, v, 0);
        break;
    default:
        // The list must not hold null pointers; ContractReader keeps to this by refusing nil
        // items.
        for (const auto& child : std::get<DataContract::Items>(value))
            writeContract(itemNs, item, *child);
        break;
    }
    if (wrapped)
        out_.end();
}

void ContractWriter::writeVariant(const QString& ns, const QString& name, const QVariant& value, int depth)
{
    // Checked before anything of this value is started. The count grows by one for each list
    // inside a list.
    if (depth > kMaxVariantDepth)
        throw SoapXmlError(QStringLiteral("%1: variant arrays nested too deep").arg(name));
    if (!value.isValid() || value.isNull()) {
        writeNil(ns, name);
        return;
    }
    out_.start(ns, name);
    auto typed = [&](const char* xsdType, QStringView text) {
        out_.attribute(QLatin1StringView("xsi:type"), QString(kXsdPrefix) + QLatin1Char(':') + QLatin1String(xsdType));
        out_.text(text);
    };
    switch (value.typeId()) {
    case QMetaType::Bool: typed("boolean", xmlBoolean(value.toBool())); break;
    // The smaller integers fit an int and share its type name. UInt joins the 64-bit case because
    // its largest value, 4294967295, does not fit an xsd:int.
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar: typed("int", QString::number(value.toInt())); break;
    case QMetaType::UInt:
    case QMetaType::LongLong: typed("long", QString::number(value.toLongLong())); break;
    case QMetaType::Double:
    case QMetaType::Float: typed("double", xmlDouble(value.toDouble())); break;
    case QMetaType::QDateTime: {
        QDateTime dt = value.toDateTime();
        // The receiver cannot know this machine's zone, so a local time is converted to the same
        // instant in UTC: 12:00 at +02:00 becomes 10:00.
        if (dt.timeSpec() == Qt::LocalTime)
            dt = dt.toUTC();
        typed("dateTime", XsDateTime(dt).toXml());
        break;
    }
    case QMetaType::QByteArray: typed("base64Binary", QString::fromLatin1(value.toByteArray().toBase64())); break;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        // The list is announced as an array of anyType, since its items may differ in type; each
        // non-null item then states its own through the recursive call. ContractReader recognises
        // the list by these attributes even when it is empty.
        out_.attribute(QLatin1StringView("xsi:type"), QString(kEncPrefix) + QLatin1String(":Array"));
        out_.attribute(QLatin1StringView("soapenc:arrayType"),
                       QStringLiteral("%1:anyType[%2]").arg(kXsdPrefix).arg(list.size()));
        static const QString none;
        for (const QVariant& v : list)
            writeVariant(none, itemName(), v, depth + 1);
        break;
    }
    default: typed("string", value.toString()); break;
    }
    out_.end();
}

void ContractWriter::writeXmlDocument(const BindingProperty& p, const QString& ns, const QString& xml)
{
    // The document goes out as it was read (ContractReader keeps the root's
    // namespace with it), after a check that it is one well-formed element.
    QXmlStreamReader in(xml);
    // raw puts the text into the message without escaping, so a stray tag would damage everything
    // around it. The text is parsed to its end first: depth++ == 0 is true for an outermost
    // element alone, so nested ones do not add to roots, and exactly one root is required.
    int roots = 0;
    int depth = 0;
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth++ == 0)
                ++roots;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            // A DOCTYPE is not allowed inside another element, and an entity declared in one would
            // be undefined in the message.
            throw SoapXmlError(QStringLiteral("%1: the XML document may not hold a DTD or entities").arg(p.name));
        }
    }
    if (in.hasError() || roots != 1)
        throw SoapXmlError(QStringLiteral("%1: the XML document is not one well-formed element (%2)")
                               .arg(p.name, in.hasError() ? in.errorString() : QStringLiteral("%1 roots").arg(roots)));
    QStringView body(xml);
    // Cuts up to and including the first "?>", hence the + 2. The parse above succeeded, so the
    // closing mark is there to be found.
    if (body.startsWith(u"<?")) // the XML declaration does not go into a message
        body = body.mid(body.indexOf(u"?>") + 2);
    // The document's root is itself the member's element, so a wrapper would add a level that
    // ContractReader does not expect for this flag.
    if (p.flags & FlagElementRef) {
        out_.raw(body.trimmed());
        return;
    }
    out_.start(ns, p.name);
    out_.raw(body.trimmed());
    out_.end();
}

} // namespace services::soap
