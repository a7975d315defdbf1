/*
 * Turns XML into data contracts by recursive descent over one pull parser, with the binding type
 * saying what may come next. readMembers loops over child elements, findProperty maps a name to a
 * property index, and readProperty reads the value by its shape, returning to readMembers for a
 * nested contract and using readArrayItem for items. The parser is shared by all of them: a method
 * reading an element starts on its start tag and returns on its end tag, so the next end tag a
 * loop sees is its own. path_ follows the recursion so that fail can name the place.
 */
#include "ContractReader.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <limits>

#include "SoapErrors.h"
#include "XmlOut.h"

namespace services::soap {

using Shape = DataContract::Shape;
using Value = DataContract::Value;

namespace {

// Compared with the length of path_, not with the number of contracts: a contract held directly
// adds one entry, a contract in an array two (the property and the item). So contracts may nest 64
// levels below the root directly, or 32 through arrays; the level after that is refused.
constexpr int kMaxDepth = 64;

// Keeps the path in step with the recursion: the name goes on at entry and comes off when the
// scope ends, also when an exception unwinds it. fail builds its text before it throws, so the
// path is still whole then. The vector holds pointers, so a name must outlive its guard.
struct DepthGuard {
    std::vector<const QString*>& path;
    explicit DepthGuard(std::vector<const QString*>& p, const QString* name)
        : path(p)
    {
        path.push_back(name);
    }
    ~DepthGuard() { path.pop_back(); }
};

const QString& itemLabel()
{
    // Static because path_ keeps its address.
    static const QString label = QStringLiteral("item");
    return label;
}

// The element name of each item of a property repeated without a wrapper.
const QString& repeatedName(const BindingProperty& p)
{
    return p.itemName.isEmpty() ? p.name : p.itemName;
}

} // namespace

double parseXmlDouble(QStringView text, bool* ok)
{
    const QStringView t = text.trimmed();
    *ok = true;
    if (t == u"INF")
        return std::numeric_limits<double>::infinity();
    if (t == u"-INF")
        return -std::numeric_limits<double>::infinity();
    if (t == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    return t.toDouble(ok);
}

bool isIntegerText(QStringView text)
{
    // Starts behind one optional sign and refuses a text with nothing after it: "", "-" and "+"
    // are no integers.
    qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (i == text.size())
        return false;
    // Compares with the ASCII digits, since QChar::isDigit would also accept those of other
    // scripts. White space fails here, so the caller trims first.
    for (; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}

bool parseXmlBoolean(QStringView text, bool* ok)
{
    // Case counts: "true" passes, "TRUE" does not. A false result is ambiguous by itself, so
    // callers look at ok before they use the value.
    const QStringView t = text.trimmed();
    *ok = true;
    if (t == u"true" || t == u"1")
        return true;
    if (t == u"false" || t == u"0")
        return false;
    *ok = false;
    return false;
}

// Keeps a reference to xml, which must outlive the reader. The name index and the counts are keyed
// by the addresses of binding types and properties, so those must stay in place as long as the
// reader is used.
ContractReader::ContractReader(QXmlStreamReader& xml, SoapEncoding encoding)
    : xml_(xml)
    , encoding_(encoding)
{
}

std::unique_ptr<DataContract> ContractReader::readDocument(const QByteArray& bytes, const BindingType& type,
                                                           SoapEncoding encoding)
{
    QXmlStreamReader xml(bytes);
    ContractReader reader(xml, encoding);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            // Compares the local name alone; the namespace of the root plays no part.
            if (xml.name() != type.xmlName)
                reader.fail(QStringLiteral("expected element %1, found %2").arg(type.xmlName, xml.name()));
            auto contract = reader.readContract(type);
            // readContract stops at the root's end tag. The rest is still parsed, so that an error
            // behind it, such as a second root element, refuses the document; the exception then
            // frees the contract already read.
            while (!xml.atEnd())
                xml.readNext();
            if (xml.hasError())
                reader.fail(xml.errorString());
            return contract;
        }
    }
    // Reached when no start element turned up: the parser's own message if it met an error, as
    // with empty input, else a plain one. fail does not return, so no value is needed here.
    reader.fail(xml.hasError() ? xml.errorString() : QStringLiteral("no element"));
}

void ContractReader::fail(const QString& what) const
{
    // The names are joined with slashes: a bad Valor in an item of itens gives a message starting
    // "itens/item/Valor: ". The root's name is not in the path, so an error outside any property
    // carries the position alone.
    QString where;
    for (const QString* name : path_) {
        if (!where.isEmpty())
            where += QLatin1Char('/');
        where += *name;
    }
    throw SoapXmlError(QStringLiteral("%1%2 (line %3, column %4)")
                           .arg(where.isEmpty() ? QString() : where + QStringLiteral(": "), what)
                           .arg(xml_.lineNumber())
                           .arg(xml_.columnNumber()));
}

std::unique_ptr<DataContract> ContractReader::readContract(const BindingType& type)
{
    auto contract = std::make_unique<DataContract>(type);
    readMembers(*contract);
    return contract;
}

void ContractReader::readMembers(DataContract& contract)
{
    if (path_.size() > kMaxDepth)
        fail(QStringLiteral("elements nested too deep"));
    const auto& props = contract.type().properties();
    const int count = int(props.size());
    // Contracts of one type in a message (the items of an array) mostly hold
    // the same properties: room for as many as the last one held.
    int& expected = storedCounts_[&contract.type()];
    if (expected > contract.storedCount())
        contract.reserveStored(expected);
    // The index of the property matched last, not the one after it, so that a property repeated
    // without a wrapper matches again at the first comparison.
    int cursor = 0;
    for (;;) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement: {
            const int found = count ? findProperty(contract.type(), xml_.name(), cursor) : -1;
            // An unknown element is consumed with everything below it, up to its end tag. cursor
            // stays where it was, so the next sibling is looked for from the same place.
            if (found < 0) {
                xml_.skipCurrentElement();
                break;
            }
            readProperty(contract, found);
            cursor = found;
            break;
        }
        case QXmlStreamReader::EndElement:
            expected = contract.storedCount(); // a node of the map: it stays where it is
            return;
        case QXmlStreamReader::Invalid: fail(xml_.errorString());
        case QXmlStreamReader::EndDocument: fail(QStringLiteral("the document ends inside an element"));
        default: break;
        }
    }
}

void ContractReader::readRpcParts(DataContract& response, bool hasResult)
{
    // Example with hasResult, the properties R, a, b and the elements x, b, foo: x is first and
    // becomes R, b is found by name, foo matches no name and takes a, the first part still unread.
    // A fourth element would find next equal to count and be skipped. With hasResult the response
    // type needs at least one property, as index 0 is used for the result.
    const auto& props = response.type().properties();
    const int count = int(props.size());
    // Which parts are filled. The search by name passes over these, so a second element with the
    // same name does not land on the same part that way.
    std::vector<bool> read(size_t(count), false);
    bool first = true;
    int next = hasResult ? 1 : 0; // the next part taken by position
    for (;;) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement: {
            int found = -1;
            if (first && hasResult) {
                found = 0;
            } else {
                for (int i = hasResult ? 1 : 0; i < count && found < 0; ++i)
                    if (!read[size_t(i)] && props[size_t(i)].name == xml_.name())
                        found = i;
                // Steps over parts that were already taken by name. next does not move past an
                // unread part, which therefore stays open for a later element whose name is
                // unknown.
                while (found < 0 && next < count && read[size_t(next)])
                    ++next;
                if (found < 0 && next < count)
                    found = next;
            }
            first = false;
            if (found < 0) {
                xml_.skipCurrentElement();
                break;
            }
            read[size_t(found)] = true;
            readProperty(response, found);
            break;
        }
        case QXmlStreamReader::EndElement:
            // As the first element is taken for the result, this happens when the wrapper holds no
            // element at all. A nil result counts as read.
            if (hasResult && !read[0])
                fail(QStringLiteral("the answer holds no result"));
            return;
        case QXmlStreamReader::EntityReference: unresolvedEntity();
        case QXmlStreamReader::Invalid: fail(xml_.errorString());
        case QXmlStreamReader::EndDocument: fail(QStringLiteral("the document ends inside an element"));
        default: break;
        }
    }
}

int ContractReader::findProperty(const BindingType& type, QStringView name, int cursor)
{
    // Members come in schema order: the next few properties first, then the
    // type's name index.
    const auto& props = type.properties();
    const int count = int(props.size());
    // Tries up to four properties from cursor on: with cursor at 2, the indexes 2 to 5. Up to
    // three members left out of the message are thus passed over without hashing the name.
    for (int k = 0; k < 4 && cursor + k < count; ++k) {
        const BindingProperty& p = props[size_t(cursor + k)];
        // The lengths first: QString's comparison is a call into Qt.
        if ((p.name.size() == name.size() && p.name == name)
            || ((p.flags & FlagUnbounded) && repeatedName(p).size() == name.size() && repeatedName(p) == name))
            return cursor + k;
    }
    // Built the first time the short search misses for a type, then kept. The keys are views into
    // the names the binding type owns, not copies.
    auto it = names_.find(&type);
    if (it == names_.end()) {
        QHash<QStringView, int> index;
        // Goes from the last property to the first because insert replaces an entry with the same
        // key: where two properties share a name, the one with the lower index wins.
        for (int i = count - 1; i >= 0; --i) {
            const BindingProperty& p = props[size_t(i)];
            if (p.flags & FlagUnbounded)
                index.insert(repeatedName(p), i);
            index.insert(p.name, i);
        }
        it = names_.emplace(&type, std::move(index)).first;
    }
    return it->second.value(name, -1);
}

ContractReader::Marks ContractReader::marks() const
{
    // The attributes are copied once and let go before the reader moves on:
    // a copy held while it parses further elements would make it detach.
    const QXmlStreamAttributes attributes = xml_.attributes();
    Marks m;
    if (attributes.isEmpty())
        return m;
    // Looked up by namespace, so the sender may use another prefix than xsi. Both XML Schema
    // spellings of true count, while href has a meaning in encoded messages alone and is ignored
    // in literal ones.
    const QStringView nil = attributes.value(xsiNs(), QLatin1StringView("nil"));
    m.nil = nil == u"true" || nil == u"1";
    m.reference = encoding_ == SoapEncoding::Encoded && attributes.hasAttribute(QLatin1StringView("href"));
    return m;
}

QString ContractReader::readText()
{
    QString text;
    readTextInto(text, true);
    return text;
}

QStringView ContractReader::readTextView()
{
    scratch_.resize(0); // keeps its buffer
    readTextInto(scratch_, false);
    return scratch_;
}

void ContractReader::readTextInto(QString& text, bool fresh)
{
    // As readElementText, but an entity the reader could not resolve (an
    // external one: nothing is fetched) refuses the message instead of
    // leaving its text out.
    bool first = true;
    for (;;) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::Characters:
            // The parser may deliver one text in pieces: 12, a comment and 34 come as two and must
            // be joined to 1234. With fresh the first piece replaces text; without it the pieces
            // are appended to the emptied scratch_, which saves an allocation per value.
            if (first && fresh)
                text = xml_.text().toString(); // one allocation of the right size, as a rule the only one
            else
                text += xml_.text();
            first = false;
            break;
        case QXmlStreamReader::EndElement: return;
        case QXmlStreamReader::StartElement: fail(QStringLiteral("expected text, found the element %1").arg(xml_.name()));
        case QXmlStreamReader::EntityReference: unresolvedEntity();
        case QXmlStreamReader::Invalid: fail(xml_.errorString());
        case QXmlStreamReader::EndDocument: fail(QStringLiteral("the document ends inside an element"));
        default: break; // comments, processing instructions
        }
    }
}

void ContractReader::unresolvedEntity() const
{
    fail(QStringLiteral("the entity &%1; cannot be resolved").arg(xml_.name()));
}

qint64 ContractReader::parseInteger(QStringView text, BuiltinType builtin)
{
    bool ok = false;
    const QStringView digits = text.trimmed();
    const qint64 value = digits.toLongLong(&ok);
    const auto [low, high] = integerRange(builtin);
    // toLongLong fails both on overflow and on text that is no number; this tells them apart for
    // the message. "99999999999999999999" is out of range, "12x" is not an integer. Long texts are
    // cut to 40 characters.
    if (!ok && isIntegerText(digits))
        fail(QStringLiteral("%1 is out of range for %2").arg(digits.left(40)).arg(xmlSchemaTypeName(builtin)));
    if (!ok)
        fail(QStringLiteral("'%1' is not an integer").arg(text.left(40)));
    // The value fits 64 bits but may still be too large for the declared type: where the range is
    // 0 to 255, "300" gets this far and is refused.
    if (value < low || value > high)
        fail(QStringLiteral("%1 is out of range for %2").arg(value).arg(xmlSchemaTypeName(builtin)));
    return value;
}

void ContractReader::readProperty(DataContract& contract, int index)
{
    const BindingProperty& p = contract.type().properties()[size_t(index)];
    DepthGuard guard(path_, &p.name);
    const Shape shape = DataContract::shapeOf(p);
    const Marks m = marks();
    // Checked before the value is read, because an element that merely points elsewhere would
    // otherwise pass for an empty one.
    if (m.reference)
        fail(QStringLiteral("a multi-reference value (href) that was not resolved"));

    // Without a wrapper this element is itself one item. A nil one is dropped and the items stored
    // so far stay as they are.
    if (p.flags & FlagUnbounded) {
        if (m.nil) {
            xml_.skipCurrentElement();
            return;
        }
        readArrayItem(contract, index, p, shape, m);
        return;
    }
    // monostate records that the member was sent without a value. That differs from a property
    // left unset: ContractWriter leaves the unset one out but treats this one as present.
    if (m.nil) {
        xml_.skipCurrentElement();
        contract.storeAt(index, std::monostate{});
        return;
    }

    switch (shape) {
    case Shape::Text: contract.storeAt(index, readText()); return;
    case Shape::Integer: {
        const QStringView text = readTextView();
        contract.storeAt(index, parseInteger(text, p.builtin));
        return;
    }
    case Shape::Double: {
        const QStringView text = readTextView();
        bool ok = false;
        const double value = parseXmlDouble(text, &ok);
        if (!ok)
            fail(QStringLiteral("'%1' is not a number").arg(text.left(40)));
        contract.storeAt(index, value);
        return;
    }
    case Shape::Boolean: {
        const QStringView text = readTextView();
        bool ok = false;
        const bool value = parseXmlBoolean(text, &ok);
        if (!ok)
            fail(QStringLiteral("'%1' is not a boolean").arg(text.left(40)));
        contract.storeAt(index, value);
        return;
    }
    case Shape::Decimal: {
        // Handed on as text rather than through a double, which would round long values. The
        // DataContractError is turned into a failure of this reader, so that the message gains the
        // path and the position.
        const QString text = readText().trimmed();
        try {
            contract.storeAt(index, XsDecimal(text));
        } catch (const DataContractError&) {
            fail(QStringLiteral("'%1' is not a decimal number").arg(text.left(40)));
        }
        return;
    }
    case Shape::DateTime: {
        const QStringView text = readTextView();
        // A date without a zone (as .NET sends an unspecified DateTime) is taken as UTC.
        try {
            contract.storeAt(index, XsDateTime::fromXml(text.trimmed(), true));
        } catch (const DataContractError&) {
            fail(QStringLiteral("'%1' is not an xs:dateTime").arg(text.trimmed().left(40)));
        }
        return;
    }
    case Shape::Enum: {
        const QStringView text = readTextView().trimmed();
        // The ordinal is what ContractWriter later uses as an index into the members of the type.
        const int ordinal = p.type->memberOrdinal(text);
        if (ordinal < 0)
            fail(QStringLiteral("'%1' is not a member of %2").arg(text.left(40), p.type->xmlName));
        contract.storeAt(index, DataContract::EnumOrdinal{ordinal});
        return;
    }
    case Shape::Bytes: {
        QString text = readText();
        // Base64 is often broken into lines, and the strict decoding below refuses white space
        // like any other foreign character, so it is taken out first.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            fail(QStringLiteral("the text is not base64"));
        contract.storeAt(index, *decoded);
        return;
    }
    case Shape::Variant: contract.storeAt(index, readVariant(0)); return;
    case Shape::XmlDocument: {
        // With this flag the element xml_ stands on is the document itself; otherwise it is a
        // wrapper around the document, read below.
        if (p.flags & FlagElementRef) {
            contract.storeAt(index, DataContract::XmlText{captureElement()});
            return;
        }
        QString captured;
        // captureElement returns on the end tag of what it captured, so the next end tag seen here
        // closes the property's own element. Captured text holds at least a tag, which is why an
        // empty string can mean that no document was met yet. Text beside the document is passed
        // over.
        for (;;) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (!captured.isEmpty())
                    fail(QStringLiteral("more than one XML document"));
                captured = captureElement();
            } else if (token == QXmlStreamReader::EndElement) {
                break;
            } else if (token == QXmlStreamReader::EntityReference) {
                unresolvedEntity();
            } else if (token == QXmlStreamReader::Invalid) {
                fail(xml_.errorString());
            }
        }
        contract.storeAt(index, DataContract::XmlText{captured});
        return;
    }
    case Shape::Contract: {
        // Filled before it is stored, so a failure inside the child leaves no half-read value in
        // contract.
        auto child = std::make_unique<DataContract>(*p.type);
        readMembers(*child);
        contract.storeAt(index, std::move(child));
        return;
    }
    default: break;
    }

    // An array in its wrapper: every child element is an item.
    contract.storeAt(index, std::monostate{});
    Value value;
    // The empty container is stored before the first item is read, so a wrapper without children
    // gives an empty array and not a property without a value.
    switch (shape) {
    case Shape::TextArray: value = QStringList(); break;
    case Shape::IntegerArray: value = QList<qint64>(); break;
    case Shape::EnumArray: value = DataContract::EnumOrdinals{}; break;
    case Shape::VariantArray: value = QVariantList(); break;
    default: value = DataContract::Items(); break;
    }
    contract.storeAt(index, std::move(value));
    // Room for as many items as this property held last (within a bound, so
    // that one long array does not make every later one take its room).
    int& expected = itemCounts_[&p];
    // After an array of 10 contracts the next one gets room for 10, after one of 1000 room for 64.
    // The other kinds of list do not use this count.
    if (auto* items = std::get_if<DataContract::Items>(&contract.valueAt(index)))
        items->reserve(size_t(std::min(expected, 64)));
    for (;;) {
        const auto token = xml_.readNext();
        if (token == QXmlStreamReader::StartElement) {
            readArrayItem(contract, index, p, shape, marks());
        } else if (token == QXmlStreamReader::EndElement) {
            if (auto* items = std::get_if<DataContract::Items>(&contract.valueAt(index)))
                expected = int(items->size()); // a node of the map: it stays where it is
            return;
        } else if (token == QXmlStreamReader::Invalid) {
            fail(xml_.errorString());
        } else if (token == QXmlStreamReader::EndDocument) {
            fail(QStringLiteral("the document ends inside an element"));
        }
    }
}

void ContractReader::readArrayItem(DataContract& contract, int index, const BindingProperty& p, Shape shape,
                                   Marks m)
{
    DepthGuard guard(path_, &itemLabel());
    const BindingType& array = *p.type;
    Value& value = contract.valueAt(index);
    // A wrapped array already has its container; for a property repeated without a wrapper the
    // first item creates it. After storeAt the value is fetched again through valueAt instead of
    // trusting the earlier reference.
    auto ensure = [&]<typename T>(T empty) -> T& {
        if (!std::holds_alternative<T>(value))
            contract.storeAt(index, std::move(empty));
        return std::get<T>(contract.valueAt(index));
    };
    const bool nil = m.nil;
    switch (shape) {
    case Shape::TextArray: {
        auto& list = ensure(QStringList());
        // A nil item becomes a null string and keeps its place in the list. The element is skipped
        // first because both branches must end on its end tag.
        list.append(nil ? (xml_.skipCurrentElement(), QString()) : readText());
        return;
    }
    case Shape::IntegerArray: {
        auto& list = ensure(QList<qint64>());
        // A qint64 cannot express a missing value, and leaving the item out would shift those
        // behind it, so nil is refused. The same goes for enumeration ordinals.
        if (nil)
            fail(QStringLiteral("an integer item cannot be nil"));
        const QStringView text = readTextView();
        list.append(parseInteger(text, array.itemBuiltin));
        return;
    }
    case Shape::EnumArray: {
        auto& list = ensure(DataContract::EnumOrdinals{});
        if (nil)
            fail(QStringLiteral("an enumeration item cannot be nil"));
        const QStringView text = readTextView().trimmed();
        const int ordinal = array.itemType->memberOrdinal(text);
        if (ordinal < 0)
            fail(QStringLiteral("'%1' is not a member of %2").arg(text.left(40), array.itemType->xmlName));
        list.values.append(ordinal);
        return;
    }
    case Shape::VariantArray: {
        auto& list = ensure(QVariantList());
        list.append(nil ? (xml_.skipCurrentElement(), QVariant()) : readVariant(0));
        return;
    }
    case Shape::ContractArray: {
        auto& items = ensure(DataContract::Items());
        if (nil)
            fail(QStringLiteral("a nil item cannot be held"));
        // Items of a wrapped array come here straight from the loop in readProperty and have not
        // passed its check for references.
        if (m.reference)
            fail(QStringLiteral("a multi-reference value (href) that was not resolved"));
        auto item = std::make_unique<DataContract>(*array.itemType);
        readMembers(*item);
        items.push_back(std::move(item));
        return;
    }
    default:
        fail(QStringLiteral("%1 is not an array").arg(p.typeName));
    }
}

QVariant ContractReader::readVariant(int depth)
{
    // Counts nested arrays from 0, so 32 is the deepest level accepted. The bound is needed here
    // because kMaxDepth is tested in readMembers, which variants do not go through.
    if (depth > 32)
        fail(QStringLiteral("variant arrays nested too deep"));
    if (marks().nil) {
        xml_.skipCurrentElement();
        return QVariant();
    }
    // The prefix is cut off, so "xsd:int" becomes "int". The view belongs to the current element's
    // attributes and is copied into typeName before the parser moves on.
    QStringView type = xml_.attributes().value(xsiNs(), QLatin1StringView("type"));
    if (const qsizetype colon = type.indexOf(u':'); colon >= 0)
        type = type.mid(colon + 1);
    const QString typeName = type.toString();
    const bool array = typeName == u"Array"
        || xml_.attributes().hasAttribute(encodingNs(), QLatin1StringView("arrayType"));
    QString text;
    QVariantList items;
    bool sawElement = false;
    for (;;) {
        const auto token = xml_.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // A child element makes the value a list even if no array was declared: an element
            // holding a = 1 and b = 2, both untyped, gives the strings "1" and "2". The children's
            // names and any text between them are dropped.
            sawElement = true;
            DepthGuard guard(path_, &itemLabel());
            items.append(readVariant(depth + 1));
        } else if (token == QXmlStreamReader::Characters) {
            text += xml_.text();
        } else if (token == QXmlStreamReader::EntityReference) {
            unresolvedEntity();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        } else if (token == QXmlStreamReader::Invalid) {
            fail(xml_.errorString());
        } else if (token == QXmlStreamReader::EndDocument) {
            fail(QStringLiteral("the document ends inside an element"));
        }
    }
    if (array || sawElement)
        return items;
    bool ok = true;
    QVariant value;
    if (typeName == u"int" || typeName == u"short" || typeName == u"byte" || typeName == u"unsignedShort"
        || typeName == u"unsignedByte") {
        // These types fit an int, unsignedShort ending at 65535. unsignedInt goes up to 4294967295
        // and so belongs to the 64-bit branch below.
        const int n = QStringView(text).trimmed().toInt(&ok);
        value = n;
    } else if (typeName == u"long" || typeName == u"unsignedInt" || typeName == u"integer") {
        const qlonglong n = QStringView(text).trimmed().toLongLong(&ok);
        value = n;
    } else if (typeName == u"double" || typeName == u"float") {
        value = parseXmlDouble(text, &ok);
    } else if (typeName == u"boolean") {
        value = parseXmlBoolean(text, &ok);
    } else if (typeName == u"dateTime") {
        QDateTime dt = XsDateTime::parse(QStringView(text).trimmed());
        ok = dt.isValid();
        // Relabels the time without converting it: a value that came without a zone, say 10:00,
        // becomes 10:00 UTC on every machine, as for properties of the dateTime shape.
        if (ok && dt.timeSpec() == Qt::LocalTime)
            dt.setTimeSpec(Qt::UTC);
        value = dt;
    } else if (typeName == u"base64Binary") {
        auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        value = ok ? *decoded : QByteArray();
    } else {
        // Without a type, or with one not listed above (string and decimal among them), the text
        // is kept as it stands, white space included.
        value = text;
    }
    if (!ok)
        fail(QStringLiteral("'%1' is not a valid %2").arg(text.left(40), typeName));
    return value;
}

QString ContractReader::captureElement()
{
    // The element xml stands on, with everything in it, as XML text with the
    // names as they stand. The root declares its own namespace, so the text
    // means the same wherever it is put.
    QString captured;
    int depth = 0;
    // Looks at the current token before moving on, because xml_ already stands on the start tag to
    // capture.
    for (;;) {
        switch (xml_.tokenType()) {
        case QXmlStreamReader::StartElement: {
            captured += QLatin1Char('<');
            captured += xml_.qualifiedName();
            const auto declarations = xml_.namespaceDeclarations();
            if (depth == 0) {
                const QStringView prefix = xml_.prefix();
                bool declared = false;
                for (const auto& d : declarations)
                    declared = declared || d.prefix() == prefix;
                // A root a:Doc whose prefix was declared further out, on the envelope for
                // instance, gets xmlns:a added here. A root without prefix or namespace gets an
                // empty xmlns, which keeps it from falling under a default namespace where the
                // text is put later.
                if (!declared) {
                    captured += prefix.isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:%1=\"").arg(prefix);
                    XmlOut::escape(captured, xml_.namespaceUri(), true);
                    captured += QLatin1Char('"');
                }
            }
            // Qt reports namespace declarations apart from the ordinary attributes, so both lists
            // have to be written to get the whole start tag back.
            for (const auto& d : declarations) {
                captured += d.prefix().isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:%1=\"").arg(d.prefix());
                XmlOut::escape(captured, d.namespaceUri(), true);
                captured += QLatin1Char('"');
            }
            for (const auto& a : xml_.attributes()) {
                captured += QLatin1Char(' ');
                captured += a.qualifiedName();
                captured += QLatin1String("=\"");
                XmlOut::escape(captured, a.value(), true);
                captured += QLatin1Char('"');
            }
            captured += QLatin1Char('>');
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            captured += QLatin1String("</");
            captured += xml_.qualifiedName();
            captured += QLatin1Char('>');
            // Returns before the readNext below, which leaves xml_ on the captured element's end
            // tag, as the callers expect.
            if (--depth == 0)
                return captured;
            break;
        // The parser has already resolved entities, so an ampersand must be escaped again to stay
        // valid XML. CDATA sections arrive here too and become escaped text; comments and
        // processing instructions are left out.
        case QXmlStreamReader::Characters: XmlOut::escape(captured, xml_.text(), false); break;
        case QXmlStreamReader::EntityReference: unresolvedEntity();
        case QXmlStreamReader::Invalid: fail(xml_.errorString());
        case QXmlStreamReader::EndDocument: fail(QStringLiteral("the document ends inside an element"));
        default: break;
        }
        xml_.readNext();
    }
}

} // namespace services::soap
