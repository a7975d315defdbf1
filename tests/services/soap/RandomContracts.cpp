#include "RandomContracts.h"

#include <QDateTime>
#include <QTimeZone>

using namespace services;
using Shape = DataContract::Shape;
using Value = DataContract::Value;

std::unique_ptr<DataContract> RandomContracts::make(const BindingType& type, int maxDepth)
{
    auto c = std::make_unique<DataContract>(type);
    fill(*c, 1, maxDepth);
    return c;
}

void RandomContracts::fill(DataContract& c, int depth, int maxDepth)
{
    const auto& props = c.type().properties();
    for (size_t i = 0; i < props.size(); ++i) {
        const BindingProperty& p = props[i];
        if (p.optional() ? below(2) == 0 : below(4) == 0)
            continue; // unset, or required without a value
        c.storeAt(int(i), value(p, depth, maxDepth));
    }
}

QString RandomContracts::text()
{
    static const QString alphabet = QStringLiteral("abcXYZ019 <>&\"'\n\t\r.-éçãÇ中") + QString::fromUtf8("😀");
    QString s;
    const int n = below(8);
    for (int i = 0; i < n; ++i) {
        const int k = below(int(alphabet.size()));
        if (alphabet.at(k).isHighSurrogate()) {
            s += alphabet.mid(k, 2);
        } else if (alphabet.at(k).isLowSurrogate()) {
            s += alphabet.mid(k - 1, 2);
        } else {
            s += alphabet.at(k);
        }
    }
    return s;
}

QVariant RandomContracts::variant(int depth)
{
    switch (below(depth < 2 ? 7 : 6)) {
    case 0: return QVariant();
    case 1: return int(random_.generate());
    case 2: return text();
    case 3: return double(qint32(random_.generate())) / 64.0;
    case 4: return below(2) == 0;
    case 5: return qlonglong(random_.generate64());
    default: {
        QVariantList list;
        for (int i = below(3); i > 0; --i)
            list.append(variant(depth + 1));
        return list;
    }
    }
}

Value RandomContracts::value(const BindingProperty& p, int depth, int maxDepth)
{
    const Shape shape = DataContract::shapeOf(p);
    switch (shape) {
    case Shape::Text: return text();
    case Shape::Integer:
        switch (p.builtin) {
        case BuiltinType::Byte: return qint64(below(256));
        case BuiltinType::SmallInt: return qint64(below(65536) - 32768);
        case BuiltinType::Int64: return qint64(random_.generate64());
        default: return qint64(qint32(random_.generate()));
        }
    case Shape::Double: return double(qint32(random_.generate())) / 1000.0;
    case Shape::Boolean: return below(2) == 0;
    case Shape::Decimal: {
        static const char* samples[] = {"0", "-12.50", "123456789012345678901234567890.000000001", ".5", "7", "+3.25"};
        return XsDecimal(QString::fromLatin1(samples[below(6)]));
    }
    case Shape::DateTime: {
        const QDateTime base(QDate(1990 + below(60), 1 + below(12), 1 + below(28)),
                             QTime(below(24), below(60), below(60), below(1000)),
                             below(2) ? Qt::UTC : Qt::OffsetFromUTC, below(2) ? 0 : (below(25) - 12) * 3600);
        return XsDateTime(base);
    }
    case Shape::Enum:
        if (p.type->members.isEmpty())
            return std::monostate{};
        return DataContract::EnumOrdinal{below(int(p.type->members.size()))};
    case Shape::Variant: return variant(0);
    case Shape::XmlDocument:
        return DataContract::XmlText{
            QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"e%1\">t</xs:element></xs:schema>")
                .arg(below(100))};
    case Shape::Contract: {
        if (depth >= maxDepth)
            return std::monostate{};
        auto child = std::make_unique<DataContract>(*p.type);
        fill(*child, depth + 1, maxDepth);
        return child;
    }
    case Shape::Bytes: {
        QByteArray bytes;
        for (int i = below(12); i > 0; --i)
            bytes.append(char(below(256)));
        return bytes;
    }
    case Shape::TextArray: {
        QStringList list;
        for (int i = below(3); i > 0; --i)
            list.append(text());
        return list;
    }
    case Shape::IntegerArray: {
        QList<qint64> list;
        for (int i = below(3); i > 0; --i)
            list.append(qint32(random_.generate()));
        return list;
    }
    case Shape::EnumArray: {
        DataContract::EnumOrdinals list;
        if (!p.type->itemType->members.isEmpty())
            for (int i = below(3); i > 0; --i)
            list.values.append(below(int(p.type->itemType->members.size())));
        return list;
    }
    case Shape::VariantArray: {
        QVariantList list;
        for (int i = below(3); i > 0; --i)
            list.append(variant(1));
        return list;
    }
    case Shape::ContractArray: {
        DataContract::Items items;
        if (depth < maxDepth)
            for (int i = below(3); i > 0; --i) {
                auto item = std::make_unique<DataContract>(*p.type->itemType);
                fill(*item, depth + 1, maxDepth);
                items.push_back(std::move(item));
            }
        return items;
    }
    }
    return std::monostate{};
}
