/*
 * Converts data contracts to JSON objects and back, guided by the shape of each bound property.
 * Writing goes from contractToJson through valueToJson, which calls back for nested contracts;
 * reading goes from fillFromJson through fillAt and valueFromJson in the same way. Since a JSON
 * number held as a double can lose digits, jsonNumberTexts first collects the source text of each
 * number under its path, and the readers look it up there. Both sides must therefore build paths
 * alike, as in Order.Items[2].Total. Errors are DataContractErrors that start with the path of the
 * offending value.
 */
#include "ContractJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cctype>
#include <cmath>
#include <cstring>

#include "ContractReader.h"
#include "ContractWriter.h"

namespace services::soap {

using Shape = DataContract::Shape;
using Value = DataContract::Value;

namespace {

// A double as JSON: a number, or its xs:double text where a JSON number
// would lose it (infinities, NaN, negative zero).
QJsonValue doubleToJson(double d)
{
    return std::isfinite(d) && !(d == 0 && std::signbit(d)) ? QJsonValue(d) : QJsonValue(xmlDouble(d));
}

// What a variant holds, as JSON: integers with every digit, binary as
// base64, dates as xs:dateTime.
QJsonValue variantToJson(const QVariant& v)
{
    // Comes before the type switch because a null variant still has a type and would otherwise be
    // written as that type's default, such as 0 or false.
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::LongLong: return QJsonValue(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return doubleToJson(v.toDouble());
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray().toBase64());
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        // A local time only has meaning on this machine, so it is moved to UTC first; values with
        // another time spec are passed on unchanged.
        if (dt.timeSpec() == Qt::LocalTime)
            dt = dt.toUTC();
        return XsDateTime(dt).toXml();
    }
    case QMetaType::QVariantList: {
        QJsonArray a;
        for (const QVariant& item : v.toList())
            a.append(variantToJson(item));
        return a;
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            o.insert(it.key(), variantToJson(it.value()));
        return o;
    }
    // Types not listed above are left to Qt's own conversion.
    default: return QJsonValue::fromVariant(v);
    }
}

QJsonValue valueToJson(const BindingProperty& p, const Value& value)
{
    // A property stored as null holds monostate whatever its shape, so this must precede the
    // std::get calls, which would throw on it.
    if (std::holds_alternative<std::monostate>(value))
        return QJsonValue::Null;
    switch (DataContract::shapeOf(p)) {
    case Shape::Text: return std::get<QString>(value);
    case Shape::Integer: return QJsonValue(std::get<qint64>(value));
    case Shape::Double: return doubleToJson(std::get<double>(value));
    case Shape::Boolean: return std::get<bool>(value);
    // Written as a string, since a JSON number read as a double could not keep all the digits of a
    // long decimal.
    case Shape::Decimal: return std::get<XsDecimal>(value).text();
    case Shape::DateTime: return std::get<XsDateTime>(value).toXml();
    case Shape::Enum: return p.type->members.at(std::get<DataContract::EnumOrdinal>(value).value);
    case Shape::Variant: return variantToJson(std::get<QVariant>(value));
    case Shape::XmlDocument: return std::get<DataContract::XmlText>(value).value;
    case Shape::Contract: {
        const auto& child = std::get<std::unique_ptr<DataContract>>(value);
        // A null child pointer becomes JSON null, just as monostate does.
        return child ? QJsonValue(contractToJson(*child)) : QJsonValue(QJsonValue::Null);
    }
    case Shape::Bytes: return QString::fromLatin1(std::get<QByteArray>(value).toBase64());
    case Shape::TextArray: return QJsonArray::fromStringList(std::get<QStringList>(value));
    case Shape::IntegerArray: {
        QJsonArray a;
        for (qint64 n : std::get<QList<qint64>>(value))
            a.append(QJsonValue(n));
        return a;
    }
    case Shape::EnumArray: {
        QJsonArray a;
        for (int ordinal : std::get<DataContract::EnumOrdinals>(value).values)
            a.append(p.type->itemType->members.at(ordinal));
        return a;
    }
    case Shape::VariantArray: {
        QJsonArray a;
        for (const QVariant& item : std::get<QVariantList>(value))
            a.append(variantToJson(item));
        return a;
    }
    case Shape::ContractArray: {
        QJsonArray a;
        for (const auto& item : std::get<DataContract::Items>(value))
            a.append(contractToJson(*item));
        return a;
    }
    }
    return QJsonValue::Null;
}

[[noreturn]] void fail(const QString& path, const QString& what)
{
    throw DataContractError(QStringLiteral("%1: %2").arg(path, what).toStdString());
}

QString wanted(const QString& path, const QJsonValue& v, QJsonValue::Type type, const char* what)
{
    // Works through its exception alone: the empty string it returns carries nothing, and callers
    // ignore it.
    if (v.type() != type)
        fail(path, QStringLiteral("expected %1").arg(QLatin1String(what)));
    return QString();
}

// Declared ahead because fillAt and valueFromJson call each other for nested contracts.
void fillAt(DataContract& contract, const QJsonObject& object, const QString& path, const JsonNumberTexts& numbers);

// An integer property's value: from the number's text where it is known (a
// JSON number as a double keeps only 53 bits), else from the value; a
// value outside the property's range is refused, never changed.
qint64 integerFromJson(const QJsonValue& n, BuiltinType builtin, const QString& at, const JsonNumberTexts& numbers)
{
    qint64 value = 0;
    const IntegerRange range = integerRange(builtin);
    // Cuts the quoted number to 40 characters, so that a very long one does not swamp the message.
    auto outOfRange = [&](QStringView text) {
        fail(at, QStringLiteral("%1 is out of range for %2 (%3 to %4)")
                     .arg(text.left(40), xmlSchemaTypeName(builtin))
                     .arg(range.low)
                     .arg(range.high));
    };
    auto fromText = [&](QStringView text) {
        bool ok = false;
        // Callers have already checked that the text is an integer, so a failed parse is reported
        // as out of range: 9223372036854775808 is one more than qint64 can hold.
        value = text.toLongLong(&ok);
        if (!ok)
            outOfRange(text);
    };
    if (n.isDouble()) {
        // The text comes first because it has every digit: 9007199254740993 would come out of a
        // double as 9007199254740992. Without a usable text, the 64-bit integer Qt may have kept
        // is next, and the double comes last.
        const QString text = numbers.value(at);
        if (!text.isEmpty() && isIntegerText(text)) {
            fromText(text);
        } else if (const QVariant v = n.toVariant(); v.typeId() == QMetaType::LongLong) {
            value = v.toLongLong();
        } else {
            const double d = n.toDouble();
            // Refuses a fraction instead of rounding it: 2.5 truncates to 2, which differs.
            if (std::trunc(d) != d)
                fail(at, QStringLiteral("expected an integer"));
            // Keeps the cast below defined, as a double beyond the qint64 range has no valid
            // conversion. The limit lies just under 2^63, about 9.223e18, so 1e19 is refused here.
            if (!(std::fabs(d) < 9.2e18))
                outOfRange(QString::number(d, 'g', QLocale::FloatingPointShortest));
            value = qint64(d);
        }
    } else if (n.isString() && isIntegerText(n.toString().trimmed())) {
        // Digits sent as a JSON string are accepted too, with spaces around them ignored: " 42 "
        // gives 42.
        fromText(QStringView(n.toString()).trimmed());
    } else {
        fail(at, QStringLiteral("expected an integer"));
    }
    // Applies to all the routes above, since fitting in 64 bits does not mean fitting the
    // property's own type. A type that ends at 255 refuses 256 here.
    if (value < range.low || value > range.high)
        outOfRange(QString::number(value));
    return value;
}

double doubleFromJson(const QJsonValue& v, const QString& at, const JsonNumberTexts& numbers)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The parsed number may have lost the sign of a zero, so it is taken from the source text:
        // -0 gives negative zero. Without a text, the parsed value stands.
        return d == 0 && numbers.value(at).startsWith(u'-') ? -0.0 : d;
    }
    // The texts a double is written as where JSON has no number for it.
    bool ok = false;
    // Anything but a string leaves `ok` false and so fails below, booleans and objects included.
    const double d = v.isString() ? parseXmlDouble(v.toString(), &ok) : 0;
    if (!ok)
        fail(at, QStringLiteral("expected a number"));
    return d;
}

QVariant variantFromJson(const QJsonValue& v, const QString& at, const JsonNumberTexts& numbers)
{
    switch (v.type()) {
    case QJsonValue::Double: {
        // As written: an integer (every digit), else a double.
        const QString text = numbers.value(at);
        if (!text.isEmpty()) {
            bool ok = false;
            // An integer too long for 64 bits also leaves `ok` false and becomes a double, so a
            // variant loses precision where an integer property would raise an error.
            const qlonglong n = isIntegerText(text) ? text.toLongLong(&ok) : 0;
            return ok ? QVariant(n) : QVariant(doubleFromJson(v, at, numbers));
        }
        return v.toVariant();
    }
    case QJsonValue::Array: {
        QVariantList list;
        const QJsonArray array = v.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            list.append(variantFromJson(array[i], QStringLiteral("%1[%2]").arg(at).arg(i), numbers));
        return list;
    }
    case QJsonValue::Object: {
        QVariantMap map;
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), variantFromJson(it.value(), at + QLatin1Char('.') + it.key(), numbers));
        return map;
    }
    default: return v.toVariant();
    }
}

Value valueFromJson(const BindingProperty& p, const QJsonValue& v, const QString& path, const JsonNumberTexts& numbers)
{
    // Null is accepted for each shape before any type check and stored as monostate, the reverse
    // of what valueToJson does.
    if (v.isNull())
        return std::monostate{};
    const Shape shape = DataContract::shapeOf(p);
    try {
        switch (shape) {
        case Shape::Text: wanted(path, v, QJsonValue::String, "a string"); return v.toString();
        case Shape::Integer: return integerFromJson(v, p.builtin, path, numbers);
        case Shape::Double: return doubleFromJson(v, path, numbers);
        case Shape::Boolean: wanted(path, v, QJsonValue::Bool, "true or false"); return v.toBool();
        case Shape::Decimal:
            if (v.isDouble()) {
                // The number as written, every digit; one with an exponent through its double.
                const QString text = numbers.value(path);
                // Plain notation goes in digit for digit. With an exponent, 1.5E2 is read as the
                // double 150 and handed over as "150".
                if (!text.isEmpty() && !text.contains(u'e') && !text.contains(u'E'))
                    return XsDecimal(text);
                return XsDecimal(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
            }
            wanted(path, v, QJsonValue::String, "a decimal as a string");
            return XsDecimal(v.toString());
        case Shape::DateTime: wanted(path, v, QJsonValue::String, "an xs:dateTime string"); return XsDateTime::fromXml(v.toString());
        case Shape::Enum: {
            wanted(path, v, QJsonValue::String, "a member name");
            const int ordinal = p.type->memberOrdinal(v.toString());
            if (ordinal < 0)
                fail(path, QStringLiteral("'%1' is not a member of %2").arg(v.toString(), p.type->xmlName));
            return DataContract::EnumOrdinal{ordinal};
        }
        case Shape::Variant: return variantFromJson(v, path, numbers);
        case Shape::XmlDocument: wanted(path, v, QJsonValue::String, "XML text"); return DataContract::XmlText{v.toString()};
        case Shape::Contract: {
            wanted(path, v, QJsonValue::Object, "an object");
            // The child is built from the property's declared type and filled under the same path,
            // to which fillAt adds the child's own names.
            auto child = std::make_unique<DataContract>(*p.type);
            fillAt(*child, v.toObject(), path, numbers);
            return child;
        }
        case Shape::Bytes: {
            wanted(path, v, QJsonValue::String, "base64 text");
            // Stops at the first bad character; the default decoding would skip it and return
            // altered bytes without a word.
            auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(path, QStringLiteral("expected base64 text"));
            return *decoded;
        }
        // The array shapes leave the switch here and are handled after the try block, where each
        // element reports its own indexed path.
        default: break;
        }
    } catch (const DataContractError& e) {
        // An error from a nested value already starts with this path and goes on unchanged. One
        // raised without it gets the path put in front, so the caller can tell which value was
        // meant.
        if (QString::fromStdString(e.what()).startsWith(path))
            throw;
        fail(path, QString::fromStdString(e.what()));
    }
    wanted(path, v, QJsonValue::Array, "an array");
    const QJsonArray array = v.toArray();
    // For an array property, p.type describes the array itself; the type of the elements is in its
    // itemType or itemBuiltin.
    const BindingType& arrayType = *p.type;
    switch (shape) {
    case Shape::TextArray: {
        QStringList list;
        for (qsizetype i = 0; i < array.size(); ++i) {
            wanted(QStringLiteral("%1[%2]").arg(path).arg(i), array[i], QJsonValue::String, "a string");
            list.append(array[i].toString());
        }
        return list;
    }
    case Shape::IntegerArray: {
        QList<qint64> list;
        for (qsizetype i = 0; i < array.size(); ++i)
            list.append(integerFromJson(array[i], arrayType.itemBuiltin, QStringLiteral("%1[%2]").arg(path).arg(i), numbers));
        return list;
    }
    case Shape::EnumArray: {
        DataContract::EnumOrdinals list;
        for (qsizetype i = 0; i < array.size(); ++i) {
            const int ordinal = arrayType.itemType->memberOrdinal(array[i].toString());
            if (ordinal < 0)
                fail(QStringLiteral("%1[%2]").arg(path).arg(i), QStringLiteral("not a member of %1").arg(arrayType.itemType->xmlName));
            list.values.append(ordinal);
        }
        return list;
    }
    case Shape::VariantArray: {
        QVariantList list;
        for (qsizetype i = 0; i < array.size(); ++i)
            list.append(variantFromJson(array[i], QStringLiteral("%1[%2]").arg(path).arg(i), numbers));
        return list;
    }
    default: {
        DataContract::Items items;
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString at = QStringLiteral("%1[%2]").arg(path).arg(i);
            // Contract arrays take no null elements: null is not an object and fails here, though
            // a single contract property may be null.
            wanted(at, array[i], QJsonValue::Object, "an object");
            auto item = std::make_unique<DataContract>(*arrayType.itemType);
            fillAt(*item, array[i].toObject(), at, numbers);
            items.push_back(std::move(item));
        }
        return items;
    }
    }
}

// Stores only the properties named in the object and leaves the others as they were. Keys are
// visited in QJsonObject's sorted order, and an error stops the walk with the earlier properties
// already stored, so a contract that failed may be partly filled.
void fillAt(DataContract& contract, const QJsonObject& object, const QString& path, const JsonNumberTexts& numbers)
{
    const BindingType& type = contract.type();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Must give the same path as NumberScanner::value; otherwise the lookup in `numbers`
        // misses and long numbers fall back to their parsed value.
        const QString at = path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key();
        const int index = type.propertyIndex(it.key());
        if (index < 0)
            fail(at, QStringLiteral("%1 has no property of that name").arg(type.xmlName));
        contract.storeAt(index, valueFromJson(type.properties()[size_t(index)], it.value(), at, numbers));
    }
}

} // namespace

QJsonObject contractToJson(const DataContract& contract)
{
    QJsonObject object;
    const auto& props = contract.type().properties();
    for (size_t i = 0; i < props.size(); ++i)
        if (contract.isStoredAt(int(i)))
            object.insert(props[i].name, valueToJson(props[i], contract.valueAt(int(i))));
    return object;
}

void fillFromJson(DataContract& contract, const QJsonObject& object, const JsonNumberTexts& numbers)
{
    // The empty path makes the top-level names stand alone, without a leading dot, which is also
    // how the scanner starts.
    fillAt(contract, object, QString(), numbers);
}

namespace {

// Walks JSON text that QJsonDocument has accepted, noting the text of every
// number by its path.
class NumberScanner {
public:
    explicit NumberScanner(const QByteArray& json)
        : json_(json)
    {
    }
    JsonNumberTexts scan()
    {
        // Serves one call per scanner: the position ends up past the text and the collected
        // numbers are moved out.
        value(QString(), 0);
        return std::move(numbers_);
    }

private:
    // Skips white space and moves the position, so some callers use it for that alone. Gives a
    // zero character at the end of the text.
    char peek()
    {
        while (at_ < json_.size() && (json_[at_] == ' ' || json_[at_] == '\t' || json_[at_] == '\n' || json_[at_] == '\r'))
            ++at_;
        return at_ < json_.size() ? json_[at_] : '\0';
    }
    // Expects the position on the opening quote and leaves it just after the closing one.
    QString string()
    {
        const qsizetype start = at_++;
        bool escaped = false;
        while (at_ < json_.size() && json_[at_] != '"') {
            // Steps over the character after a backslash as well, so an escaped quote does not end
            // the string.
            if (json_[at_] == '\\') {
                escaped = true;
                ++at_;
            }
            ++at_;
        }
        ++at_;
        const QByteArray raw = json_.mid(start, at_ - start);
        if (!escaped)
            return QString::fromUtf8(raw.mid(1, raw.size() - 2));
        // Qt decodes the escapes, so the key equals the one in the parsed object. The brackets are
        // there because fromJson takes an array or object, not a bare string.
        return QJsonDocument::fromJson('[' + raw + ']').array().at(0).toString();
    }
    void value(const QString& path, int depth)
    {
        // Bounds the recursion, and with it the stack used by deeply nested text.
        if (depth > 1024)
            return;
        switch (peek()) {
        case '{':
            ++at_;
            while (peek() == '"') {
                const QString key = string();
                peek();
                ++at_; // ':'
                value(path.isEmpty() ? key : path + QLatin1Char('.') + key, depth + 1);
                if (peek() == ',')
                    ++at_;
            }
            ++at_; // '}'
            return;
        case '[': {
            ++at_;
            for (int i = 0; peek() != ']' && at_ < json_.size(); ++i) {
                value(QStringLiteral("%1[%2]").arg(path).arg(i), depth + 1);
                if (peek() == ',')
                    ++at_;
            }
            ++at_;
            return;
        }
        case '"': string(); return;
        default: {
            const qsizetype start = at_;
            // The zero character needs its own test because strchr also finds the terminator of
            // the set it searches.
            while (at_ < json_.size() && std::strchr("+-0123456789.eE", json_[at_]) && json_[at_] != '\0')
                ++at_;
            if (at_ > start)
                numbers_.insert(path, QString::fromLatin1(json_.mid(start, at_ - start)));
            else
                while (at_ < json_.size() && std::isalpha(uchar(json_[at_]))) // true, false, null
                    ++at_;
            return;
        }
        }
    }

    // Held by reference, so the text must outlive the scanner.
    const QByteArray& json_;
    qsizetype at_ = 0;
    JsonNumberTexts numbers_;
};

} // namespace

// Expects text that has already parsed as JSON, and the same text the object given to fillFromJson
// came from, since the two are matched by path alone.
JsonNumberTexts jsonNumberTexts(const QByteArray& json)
{
    return NumberScanner(json).scan();
}

} // namespace services::soap
