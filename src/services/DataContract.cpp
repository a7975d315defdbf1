/*
 * Keeps the property values of one contract object in a sorted list of typed slots, and checks the
 * decimal and date texts that may go into them. A setter turns the property name into an index
 * through the binding table, compares the property's shape with the kind of value offered, and
 * fills the slot of that index. A getter passes the same check and falls back to an empty value
 * when there is no slot. The existence of a slot is the record that a property was assigned, so
 * looking must go through find, because slot creates what it does not find.
 */
#include "DataContract.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <limits>

namespace services {

namespace {

// Throws with the message as UTF-8 and never returns, so the code after a failed check can rely on
// the condition that was tested.
[[noreturn]] void fail(const QString& message)
{
    throw DataContractError(message.toStdString());
}

} // namespace

// ---------------------------------------------------------------- XsDecimal

namespace {

// [+-]? (digits ('.' digits?)? | '.' digits)
bool isDecimalText(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype integer = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i, ++integer;
    qsizetype fraction = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i, ++fraction;
    }
    // Nothing may follow the number, and at least one side of the point needs a digit: "5." and
    // ".5" pass, while "", "-", "." and "1e5" do not.
    return i == text.size() && (integer > 0 || fraction > 0);
}

} // namespace

// The text is kept exactly as given, so "1.50" and "1.5" are both accepted but compare as
// different.
XsDecimal::XsDecimal(const QString& text)
    : text_(text)
{
    if (!isDecimalText(text))
        fail(QStringLiteral("'%1' is not a decimal number").arg(text));
}

// ---------------------------------------------------------------- XsDateTime

XsDateTime::XsDateTime(const QDateTime& value, int beyondMs, int digits)
    : value_(value)
    , beyondMs_(beyondMs)
    , digits_(digits)
{
    // beyondMs counts nanoseconds inside one millisecond, hence the limit below 1000000. The limit
    // on digits also keeps toXml inside its fixed buffers, which have room for six digits after
    // the milliseconds.
    if (beyondMs < 0 || beyondMs > 999999 || digits < 3 || digits > 9)
        fail(QStringLiteral("invalid fraction of a second"));
    if (!value.isValid())
        fail(QStringLiteral("invalid date and time"));
    // The offset of a local time depends on the settings of the machine, so it does not travel
    // with the value.
    if (value.timeSpec() == Qt::LocalTime)
        fail(QStringLiteral("a date and time needs its time zone"));
}

namespace {

// Reads exactly count digits and gives -1 as soon as another character turns up: "07" gives 7,
// "0x" gives -1. The caller makes sure that at + count does not pass the end of the text.
int digits(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (int k = 0; k < count; ++k) {
        const char16_t c = text[at + k].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

// Tries the fixed layout first and leaves whatever does not fit it to Qt's own ISO parser. The
// time spec of the result carries the zone information: fromXml reads Qt::LocalTime as "no zone
// was given".
QDateTime XsDateTime::parse(QStringView text)
{
    // The common form, read directly: YYYY-MM-DDTHH:MM:SS[.fff][Z|+HH:MM|-HH:MM].
    if (text.size() >= 19 && text[4] == u'-' && text[7] == u'-' && text[10] == u'T' && text[13] == u':'
        && text[16] == u':') {
        const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
        const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
        qsizetype i = 19;
        int ms = 0;
        bool simple = year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0;
        if (simple && i < text.size() && text[i] == u'.') {
            const qsizetype start = ++i;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
                ++i;
            const qsizetype n = std::min<qsizetype>(i - start, 3); // the digits beyond are read by fromXml
            // A point without a digit after it is not taken here and goes to the Qt parser
            // instead.
            simple = n >= 1;
            // One or two digits are scaled up to milliseconds: ".5" reads as 5 and becomes 500,
            // ".25" becomes 250, and ".1234567" gives 123.
            if (simple)
                ms = digits(text, start, int(n)) * (n == 1 ? 100 : n == 2 ? 10 : 1);
        }
        if (simple) {
            const QDate date(year, month, day);
            const QTime time(hour, minute, second, ms);
            if (i == text.size())
                return QDateTime(date, time, Qt::LocalTime); // no zone
            if (text[i] == u'Z' && i + 1 == text.size())
                return QDateTime(date, time, Qt::UTC);
            // The offset must be exactly the last six characters. For "-03:00" oh is 3 and om is
            // 0, which makes -10800 seconds.
            if ((text[i] == u'+' || text[i] == u'-') && i + 6 == text.size() && text[i + 3] == u':') {
                const int oh = digits(text, i + 1, 2), om = digits(text, i + 4, 2);
                if (oh >= 0 && om >= 0 && oh <= 14 && om < 60) {
                    const int offset = (oh * 3600 + om * 60) * (text[i] == u'-' ? -1 : 1);
                    // Both "+00:00" and "-00:00" become plain UTC, so toXml writes them back as
                    // "Z".
                    return offset == 0 ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time, Qt::OffsetFromUTC, offset);
                }
            }
        }
    }
    return QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
}

// Goes over the text twice: parse delivers the date, the zone and the milliseconds, then the
// fraction is scanned again for the digits a QDateTime cannot hold.
XsDateTime XsDateTime::fromXml(QStringView text, bool noZoneIsUtc)
{
    QDateTime parsed = parse(text);
    // Only the first 40 characters are quoted, which keeps the message short whatever the input
    // was.
    if (!parsed.isValid())
        fail(QStringLiteral("'%1' is not an xs:dateTime").arg(text.left(40)));
    if (parsed.timeSpec() == Qt::LocalTime) {
        if (!noZoneIsUtc)
            fail(QStringLiteral("'%1' has no time zone").arg(text.left(40)));
        // This changes the zone and keeps the clock reading: 07:08:09 without a zone becomes
        // 07:08:09Z, with no conversion from the machine's zone.
        parsed.setTimeSpec(Qt::UTC);
    }
    // Digits of the fraction beyond the millisecond, up to the nanosecond
    // (further ones are cut; trailing zeros are dropped).
    int beyondMs = 0;
    // Three digits are the least that toXml writes, so ".5" comes back as ".500".
    int count = 3;
    const qsizetype t = text.indexOf(u'T');
    const qsizetype dot = t < 0 ? -1 : text.indexOf(u'.', t);
    if (dot >= 0) {
        qsizetype i = dot + 1;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        const qsizetype n = i - dot - 1;
        if (n > 3) {
            // Trailing zeros carry no precision: ".789000" is the same instant
            // as ".789" and is written the same way.
            count = int(std::min<qsizetype>(n, 9));
            // text[dot + count] is the last digit still kept. With ".1230000" count falls from 7
            // to 3, and nothing beyond the millisecond remains.
            while (count > 3 && text[dot + count] == u'0')
                --count;
            // Missing places are filled with zeros up to the ninth digit, so the result is in
            // nanoseconds: ".1234567" has count 7 and gives 456700.
            for (int k = 3; k < 9; ++k)
                beyondMs = beyondMs * 10 + (k < count ? text[dot + 1 + k].unicode() - u'0' : 0);
        }
    }
    return XsDateTime(parsed, beyondMs, count);
}

QString XsDateTime::toXml() const
{
    // As Qt's ISODateWithMs writes it, without its cost.
    const QDate date = value_.date();
    const QTime time = value_.time();
    // The code below writes exactly four digits for the year, so years outside 0 to 9999 are left
    // to Qt.
    if (date.year() < 0 || date.year() > 9999)
        return value_.toString(Qt::ISODateWithMs);
    // The longest text takes 35 characters: 23 up to the milliseconds, 6 further digits and 6 for
    // the offset.
    char buffer[40];
    char* p = buffer;
    // Fills the field from its right end with leading zeros, then moves p behind it. Digits that
    // do not fit the width are lost, so the value must fit.
    auto put = [&p](int value, int width) {
        for (int k = width - 1; k >= 0; --k) {
            p[k] = char('0' + value % 10);
            value /= 10;
        }
        p += width;
    };
    put(date.year(), 4);
    *p++ = '-';
    put(date.month(), 2);
    *p++ = '-';
    put(date.day(), 2);
    *p++ = 'T';
    put(time.hour(), 2);
    *p++ = ':';
    put(time.minute(), 2);
    *p++ = ':';
    put(time.second(), 2);
    *p++ = '.';
    put(time.msec(), 3);
    if (digits_ > 3) {
        // All six places are laid out first because leading zeros count: 100 nanoseconds become
        // "000100", and with digits_ at 7 the first four, "0001", are written.
        char beyond[6];
        int rest = beyondMs_;
        for (int k = 5; k >= 0; --k, rest /= 10)
            beyond[k] = char('0' + rest % 10);
        for (int k = 0; k < digits_ - 3; ++k)
            *p++ = beyond[k];
    }
    if (value_.timeSpec() == Qt::UTC) {
        *p++ = 'Z';
    } else {
        // The sign is written before the value is made positive, since an offset of -30 minutes
        // has zero hours that could not carry it. An offset of -90 minutes gives "-01:30".
        int offset = value_.offsetFromUtc() / 60;
        *p++ = offset < 0 ? '-' : '+';
        offset = offset < 0 ? -offset : offset;
        put(offset / 60, 2);
        *p++ = ':';
        put(offset % 60, 2);
    }
    return QString::fromLatin1(buffer, p - buffer);
}

// ---------------------------------------------------------------- DataContract


DataContract::DataContract(const BindingType& type)
    : type_(&type)
{
    // Only the address of the type is kept, so the binding tables must outlive every contract made
    // from them.
    if (!type.isContract())
        fail(QStringLiteral("%1 is not a data contract").arg(type.name));
}

// The slots are sorted by property index, so a plain walk follows the declaration order. The
// explicit resets matter: members are destroyed only after this body, so without them the children
// would still exist when onFree_ runs, and a vector promises no order for destroying its elements.
DataContract::~DataContract()
{
    // Items of arrays of contracts first, each in turn, in declaration order...
    for (Slot& s : slots_) {
        if (auto* items = std::get_if<Items>(&s.value)) {
            for (auto& item : *items)
                item.reset();
            items->clear();
        }
    }
    // ...then the contract-valued properties in declaration order.
    for (Slot& s : slots_)
        if (auto* child = std::get_if<std::unique_ptr<DataContract>>(&s.value))
            child->reset();
    if (onFree_)
        onFree_();
}

// A binary search that relies on slots_ being sorted by index. Null means the property was never
// assigned, while a slot holding monostate means it was assigned nil. The pointer is good until
// slots_ next changes.
const DataContract::Value* DataContract::find(int index) const
{
    auto it = std::lower_bound(slots_.begin(), slots_.end(), index,
                               [](const Slot& s, int i) { return s.index < i; });
    return it != slots_.end() && it->index == index ? &it->value : nullptr;
}

// Finds the slot or inserts an empty one at its sorted place, which already makes an optional
// property count as specified. A later insertion may move the slots, so the reference must not be
// kept across one.
DataContract::Value& DataContract::slot(int index)
{
    auto it = std::lower_bound(slots_.begin(), slots_.end(), index,
                               [](const Slot& s, int i) { return s.index < i; });
    if (it == slots_.end() || it->index != index)
        it = slots_.insert(it, Slot{index, std::monostate{}});
    return it->value;
}

// An unassigned property yields a shared empty value, so the caller sees monostate both here and
// for nil.
const DataContract::Value& DataContract::valueAt(int index) const
{
    static const Value none;
    const Value* v = find(index);
    return v ? *v : none;
}

int DataContract::indexOf(QStringView property) const
{
    const int i = type_->propertyIndex(property);
    if (i < 0)
        fail(QStringLiteral("%1 has no property %2").arg(type_->name, property));
    return i;
}

// The index is not checked here; it must come from indexOf or from a walk within the type's
// properties.
const BindingProperty& DataContract::propertyAt(int index) const
{
    return type_->properties()[size_t(index)];
}

// Reduces a table type to the one kind of value its slot may hold. Setters, getters and the Value
// variant must agree with this mapping, so a new shape needs a change in all of them.
DataContract::Shape DataContract::shapeOf(const BindingProperty& p)
{
    auto builtinShape = [](BuiltinType b, Shape fallback) {
        switch (b) {
        case BuiltinType::String:
        case BuiltinType::WideString: return Shape::Text;
        case BuiltinType::Integer:
        case BuiltinType::Int64:
        case BuiltinType::SmallInt:
        case BuiltinType::Byte: return Shape::Integer;
        case BuiltinType::Double: return Shape::Double;
        case BuiltinType::Boolean: return Shape::Boolean;
        case BuiltinType::Decimal: return Shape::Decimal;
        case BuiltinType::DateTime: return Shape::DateTime;
        case BuiltinType::Variant: return Shape::Variant;
        case BuiltinType::XmlDocument: return Shape::XmlDocument;
        case BuiltinType::None: break;
        }
        return fallback;
    };
    if (!p.type)
        return builtinShape(p.builtin, Shape::Text);
    switch (p.type->kind) {
    case TypeKind::Class:
    case TypeKind::Element: return Shape::Contract;
    case TypeKind::Enum: return Shape::Enum;
    // An alias takes the shape of its underlying builtin, or text when it has none.
    case TypeKind::Alias: return builtinShape(p.type->itemBuiltin, Shape::Text);
    case TypeKind::Array: break;
    }
    const BindingType& array = *p.type;
    if (array.itemType) {
        if (array.itemType->isContract())
            return Shape::ContractArray;
        if (array.itemType->kind == TypeKind::Enum)
            return Shape::EnumArray;
        return Shape::TextArray; // an array of a text alias
    }
    // Byte arrays are held as one block instead of a list. Item types not named here, such as
    // Double or DateTime, are kept as lists of text.
    switch (array.itemBuiltin) {
    case BuiltinType::Byte: return Shape::Bytes;
    case BuiltinType::Integer:
    case BuiltinType::Int64:
    case BuiltinType::SmallInt: return Shape::IntegerArray;
    case BuiltinType::Variant: return Shape::VariantArray;
    default: break;
    }
    return Shape::TextArray;
}

// Every access by name with a typed value passes here. The shapes must be equal and nothing is
// converted, so setInteger on a Double property throws, and so does reading it with integer().
int DataContract::expect(QStringView property, Shape shape) const
{
    const int i = indexOf(property);
    if (shapeOf(propertyAt(i)) != shape)
        fail(QStringLiteral("%1.%2 is of type %3").arg(type_->name, property, propertyAt(i).typeName));
    return i;
}

void DataContract::store(int index, Value value)
{
    slot(index) = std::move(value);
}

// Null covers both an unassigned property and one set to nil, so the getters built on this give
// the same empty result for the two; hasValue and isSpecified tell more.
template <typename T>
const T* DataContract::valueAs(QStringView property, Shape shape) const
{
    const Value* v = find(expect(property, shape));
    return v ? std::get_if<T>(v) : nullptr;
}

void DataContract::setText(QStringView property, const QString& value)
{
    store(expect(property, Shape::Text), value);
}

void DataContract::setInteger(QStringView property, qint64 value)
{
    const int i = expect(property, Shape::Integer);
    const auto [low, high] = integerRange(propertyAt(i).builtin);
    // The slot holds a qint64 for every integer type, so this check is what keeps the value within
    // the declared one. Both bounds are allowed values.
    if (value < low || value > high)
        fail(QStringLiteral("%1 is out of range for %2.%3 (%4)")
                 .arg(value).arg(type_->name, property, propertyAt(i).typeName));
    store(i, value);
}

void DataContract::setDouble(QStringView property, double value)
{
    store(expect(property, Shape::Double), value);
}

void DataContract::setBoolean(QStringView property, bool value)
{
    store(expect(property, Shape::Boolean), value);
}

void DataContract::setDecimal(QStringView property, const XsDecimal& value)
{
    store(expect(property, Shape::Decimal), value);
}

void DataContract::setDateTime(QStringView property, const XsDateTime& value)
{
    store(expect(property, Shape::DateTime), value);
}

// The position in the member list is stored, not the name; enumMember turns it back by indexing
// the same list.
void DataContract::setEnum(QStringView property, QStringView member)
{
    const int i = expect(property, Shape::Enum);
    const int ordinal = propertyAt(i).type->memberOrdinal(member);
    if (ordinal < 0)
        fail(QStringLiteral("%1 is not a member of %2").arg(member, propertyAt(i).typeName));
    store(i, EnumOrdinal{ordinal});
}

void DataContract::setVariant(QStringView property, const QVariant& value)
{
    store(expect(property, Shape::Variant), value);
}

void DataContract::setXmlDocument(QStringView property, const QString& xml)
{
    store(expect(property, Shape::XmlDocument), XmlText{xml});
}

void DataContract::setContract(QStringView property, std::unique_ptr<DataContract> value)
{
    const int i = expect(property, Shape::Contract);
    // Classes are compared by address after contractClass, so two equal-looking types from
    // different table entries do not match. A null value passes and is stored, which still marks
    // the property as assigned.
    if (value && &value->type().contractClass() != &propertyAt(i).type->contractClass())
        fail(QStringLiteral("%1.%2 takes a %3, not a %4")
                 .arg(type_->name, property, propertyAt(i).typeName, value->type().name));
    store(i, std::move(value));
}

void DataContract::setTextArray(QStringView property, const QStringList& value)
{
    store(expect(property, Shape::TextArray), value);
}

void DataContract::setIntegerArray(QStringView property, const QList<qint64>& value)
{
    store(expect(property, Shape::IntegerArray), value);
}

void DataContract::setEnumArray(QStringView property, const QStringList& members)
{
    const int i = expect(property, Shape::EnumArray);
    const BindingType& enumeration = *propertyAt(i).type->itemType;
    EnumOrdinals ordinals;
    // All names are translated before anything is stored, so an unknown member leaves the former
    // value in place.
    for (const QString& m : members) {
        const int ordinal = enumeration.memberOrdinal(m);
        if (ordinal < 0)
            fail(QStringLiteral("%1 is not a member of %2").arg(m, enumeration.name));
        ordinals.values.append(ordinal);
    }
    store(i, std::move(ordinals));
}

void DataContract::setVariantArray(QStringView property, const QVariantList& value)
{
    store(expect(property, Shape::VariantArray), value);
}

void DataContract::setBytes(QStringView property, const QByteArray& value)
{
    store(expect(property, Shape::Bytes), value);
}

void DataContract::setItems(QStringView property, Items items)
{
    const int i = expect(property, Shape::ContractArray);
    const BindingType& itemClass = propertyAt(i).type->itemType->contractClass();
    // Unlike setContract, null items are refused. The whole list is checked before it replaces the
    // old one, so a failure leaves that untouched.
    for (const auto& item : items)
        if (!item || &item->type().contractClass() != &itemClass)
            fail(QStringLiteral("%1.%2 holds items of %3 only").arg(type_->name, property, itemClass.name));
    store(i, std::move(items));
}

void DataContract::appendItem(QStringView property, std::unique_ptr<DataContract> item)
{
    const int i = expect(property, Shape::ContractArray);
    const BindingType& itemClass = propertyAt(i).type->itemType->contractClass();
    // This check must come before slot(i), which would otherwise mark the property as specified
    // even when the item is refused.
    if (!item || &item->type().contractClass() != &itemClass)
        fail(QStringLiteral("%1.%2 holds items of %3 only").arg(type_->name, property, itemClass.name));
    Value& v = slot(i);
    // A slot that is new or was set to nil holds monostate and has to become an empty list before
    // the item can be added.
    if (!std::holds_alternative<Items>(v))
        v = Items{};
    std::get<Items>(v).push_back(std::move(item));
}

QString DataContract::text(QStringView property) const
{
    const QString* v = valueAs<QString>(property, Shape::Text);
    return v ? *v : QString();
}

qint64 DataContract::integer(QStringView property) const
{
    const qint64* v = valueAs<qint64>(property, Shape::Integer);
    return v ? *v : 0;
}

double DataContract::number(QStringView property) const
{
    const double* v = valueAs<double>(property, Shape::Double);
    return v ? *v : 0.0;
}

bool DataContract::boolean(QStringView property) const
{
    const bool* v = valueAs<bool>(property, Shape::Boolean);
    return v && *v;
}

// XsDecimal has no empty state, so null stands for an unset value. The pointer leads into the slot
// and must not be kept across a later change of the contract.
const XsDecimal* DataContract::decimal(QStringView property) const
{
    return valueAs<XsDecimal>(property, Shape::Decimal);
}

const XsDateTime* DataContract::dateTime(QStringView property) const
{
    return valueAs<XsDateTime>(property, Shape::DateTime);
}

QString DataContract::enumMember(QStringView property) const
{
    const int ordinal = enumOrdinal(property);
    // The ordinal indexes the member list directly, so code that stores one through storeAt must
    // keep it within that list.
    return ordinal < 0 ? QString() : propertyAt(indexOf(property)).type->members[ordinal];
}

int DataContract::enumOrdinal(QStringView property) const
{
    const EnumOrdinal* v = valueAs<EnumOrdinal>(property, Shape::Enum);
    return v ? v->value : -1;
}

QVariant DataContract::variant(QStringView property) const
{
    const QVariant* v = valueAs<QVariant>(property, Shape::Variant);
    return v ? *v : QVariant();
}

QString DataContract::xmlDocument(QStringView property) const
{
    const XmlText* v = valueAs<XmlText>(property, Shape::XmlDocument);
    return v ? v->value : QString();
}

// The contract keeps ownership. The child can be changed through the pointer even though this
// method is const.
DataContract* DataContract::contract(QStringView property) const
{
    const auto* v = valueAs<std::unique_ptr<DataContract>>(property, Shape::Contract);
    return v ? v->get() : nullptr;
}

QStringList DataContract::textArray(QStringView property) const
{
    const QStringList* v = valueAs<QStringList>(property, Shape::TextArray);
    return v ? *v : QStringList();
}

QList<qint64> DataContract::integerArray(QStringView property) const
{
    const QList<qint64>* v = valueAs<QList<qint64>>(property, Shape::IntegerArray);
    return v ? *v : QList<qint64>();
}

QStringList DataContract::enumArray(QStringView property) const
{
    const EnumOrdinals* v = valueAs<EnumOrdinals>(property, Shape::EnumArray);
    QStringList members;
    if (v) {
        const BindingType& enumeration = *propertyAt(indexOf(property)).type->itemType;
        for (int ordinal : v->values)
            members.append(enumeration.members[ordinal]);
    }
    return members;
}

QVariantList DataContract::variantArray(QStringView property) const
{
    const QVariantList* v = valueAs<QVariantList>(property, Shape::VariantArray);
    return v ? *v : QVariantList();
}

QByteArray DataContract::bytes(QStringView property) const
{
    const QByteArray* v = valueAs<QByteArray>(property, Shape::Bytes);
    return v ? *v : QByteArray();
}

// The reference leads either into the slot or to a shared empty list, so calling this never
// assigns the property.
const DataContract::Items& DataContract::items(QStringView property) const
{
    static const Items none;
    const Items* v = valueAs<Items>(property, Shape::ContractArray);
    return v ? *v : none;
}

// False for an unassigned property and for nil. An optional property set to nil therefore has no
// value here but still counts as specified.
bool DataContract::hasValue(QStringView property) const
{
    const Value* v = find(indexOf(property));
    return v && !std::holds_alternative<std::monostate>(*v);
}

bool DataContract::isSpecified(QStringView property) const
{
    return isSpecifiedAt(indexOf(property));
}

// True for every property that is not optional, even without a slot, while isSpecified is false
// for those.
bool DataContract::isStored(QStringView property) const
{
    const int i = indexOf(property);
    return isStoredAt(i);
}

} // namespace services
