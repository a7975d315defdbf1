#include "ContractJson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>

#include "ContractWriter.h"

namespace services::soap {

using Shape = DataContract::Shape;
using Value = DataContract::Value;

namespace {

QJsonValue valueToJson(const BindingProperty& p, const Value& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return QJsonValue::Null;
    switch (DataContract::shapeOf(p)) {
    case Shape::Text: return std::get<QString>(value);
    case Shape::Integer: {
        const qint64 n = std::get<qint64>(value);
        return std::llabs(n) < (qint64(1) << 53) ? QJsonValue(double(n)) : QJsonValue(QString::number(n));
    }
    case Shape::Double: {
        const double d = std::get<double>(value);
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue(xmlDouble(d));
    }
    case Shape::Boolean: return std::get<bool>(value);
    case Shape::Decimal: return std::get<XsDecimal>(value).text();
    case Shape::DateTime: return std::get<XsDateTime>(value).toXml();
    case Shape::Enum: return p.type->members.at(std::get<DataContract::EnumOrdinal>(value).value);
    case Shape::Variant: return QJsonValue::fromVariant(std::get<QVariant>(value));
    case Shape::XmlDocument: return std::get<DataContract::XmlText>(value).value;
    case Shape::Contract: {
        const auto& child = std::get<std::unique_ptr<DataContract>>(value);
        return child ? QJsonValue(contractToJson(*child)) : QJsonValue(QJsonValue::Null);
    }
    case Shape::Bytes: return QString::fromLatin1(std::get<QByteArray>(value).toBase64());
    case Shape::TextArray: return QJsonArray::fromStringList(std::get<QStringList>(value));
    case Shape::IntegerArray: {
        QJsonArray a;
        for (qint64 n : std::get<QList<qint64>>(value))
            a.append(double(n));
        return a;
    }
    case Shape::EnumArray: {
        QJsonArray a;
        for (int ordinal : std::get<DataContract::EnumOrdinals>(value).values)
            a.append(p.type->itemType->members.at(ordinal));
        return a;
    }
    case Shape::VariantArray: return QJsonArray::fromVariantList(std::get<QVariantList>(value));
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
    if (v.type() != type)
        fail(path, QStringLiteral("expected %1").arg(QLatin1String(what)));
    return QString();
}

void fillAt(DataContract& contract, const QJsonObject& object, const QString& path);

Value valueFromJson(const BindingProperty& p, const QJsonValue& v, const QString& path)
{
    if (v.isNull())
        return std::monostate{};
    const Shape shape = DataContract::shapeOf(p);
    auto integer = [&](const QJsonValue& n, BuiltinType builtin, const QString& at) -> qint64 {
        qint64 value = 0;
        if (n.isDouble() && std::trunc(n.toDouble()) == n.toDouble() && std::fabs(n.toDouble()) < 9.3e18)
            value = qint64(n.toDouble());
        else if (n.isString()) {
            bool ok = false;
            value = n.toString().toLongLong(&ok);
            if (!ok)
                fail(at, QStringLiteral("expected an integer"));
        } else
            fail(at, QStringLiteral("expected an integer"));
        const qint64 low = builtin == BuiltinType::Byte ? 0 : builtin == BuiltinType::SmallInt ? -32768
            : builtin == BuiltinType::Int64 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint32>::min();
        const qint64 high = builtin == BuiltinType::Byte ? 255 : builtin == BuiltinType::SmallInt ? 32767
            : builtin == BuiltinType::Int64 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint32>::max();
        if (value < low || value > high)
            fail(at, QStringLiteral("%1 is out of range").arg(value));
        return value;
    };
    try {
        switch (shape) {
        case Shape::Text: wanted(path, v, QJsonValue::String, "a string"); return v.toString();
        case Shape::Integer: return integer(v, p.builtin, path);
        case Shape::Double: wanted(path, v, QJsonValue::Double, "a number"); return v.toDouble();
        case Shape::Boolean: wanted(path, v, QJsonValue::Bool, "true or false"); return v.toBool();
        case Shape::Decimal:
            if (v.isDouble())
                return XsDecimal(QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest));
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
        case Shape::Variant: return v.toVariant();
        case Shape::XmlDocument: wanted(path, v, QJsonValue::String, "XML text"); return DataContract::XmlText{v.toString()};
        case Shape::Contract: {
            wanted(path, v, QJsonValue::Object, "an object");
            auto child = std::make_unique<DataContract>(*p.type);
            fillAt(*child, v.toObject(), path);
            return child;
        }
        case Shape::Bytes: {
            wanted(path, v, QJsonValue::String, "base64 text");
            auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(path, QStringLiteral("expected base64 text"));
            return *decoded;
        }
        default: break;
        }
    } catch (const DataContractError& e) {
        if (QString::fromStdString(e.what()).startsWith(path))
            throw;
        fail(path, QString::fromStdString(e.what()));
    }
    wanted(path, v, QJsonValue::Array, "an array");
    const QJsonArray array = v.toArray();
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
            list.append(integer(array[i], arrayType.itemBuiltin, QStringLiteral("%1[%2]").arg(path).arg(i)));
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
    case Shape::VariantArray: return array.toVariantList();
    default: {
        DataContract::Items items;
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString at = QStringLiteral("%1[%2]").arg(path).arg(i);
            wanted(at, array[i], QJsonValue::Object, "an object");
            auto item = std::make_unique<DataContract>(*arrayType.itemType);
            fillAt(*item, array[i].toObject(), at);
            items.push_back(std::move(item));
        }
        return items;
    }
    }
}

void fillAt(DataContract& contract, const QJsonObject& object, const QString& path)
{
    const BindingType& type = contract.type();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString at = path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key();
        const int index = type.propertyIndex(it.key());
        if (index < 0)
            fail(at, QStringLiteral("%1 has no property of that name").arg(type.xmlName));
        contract.storeAt(index, valueFromJson(type.properties()[size_t(index)], it.value(), at));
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

void fillFromJson(DataContract& contract, const QJsonObject& object)
{
    fillAt(contract, object, QString());
}

} // namespace services::soap
