#pragma once
// One data-contract object for every complex type of the binding tables: the
// values of its properties by name, typed as the table declares them, with
// the specified flags of the optional ones.
//
// Any assignment to an optional property sets its specified flag, which is
// never cleared (an empty text still counts as set); a property is written
// into a message when it is not optional or its flag is set (isStored).
//
// A contract owns the contracts placed into it: a child passes in by
// unique_ptr, so it can never sit in two contracts. Freeing a contract frees
// first every item of every array-of-contracts property (in declaration
// order, each item in turn), then every contract-valued property in
// declaration order, then the contract itself.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "BindingTables.h"

namespace services {

// A value that does not fit the property it is meant for, or a name the type lacks.
class DataContractError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An xs:decimal kept as its exact text, never as a binary float.
class XsDecimal {
public:
    // Throws DataContractError unless text is a decimal ("-12.50", "3", ".5").
    explicit XsDecimal(const QString& text);
    const QString& text() const { return text_; }
    bool operator==(const XsDecimal&) const = default;

private:
    QString text_;
};

// An xs:dateTime with its time zone (UTC or an offset). The time keeps
// fractions of a second down to the nanosecond: milliseconds in the QDateTime,
// the digits beyond them apart (a .NET DateTime sends seven).
class XsDateTime {
public:
    // Throws DataContractError for an invalid value or one in local time.
    // beyondMs: nanoseconds after value's millisecond (0-999999); digits: the
    // digits of the fraction written (3 to 9).
    explicit XsDateTime(const QDateTime& value, int beyondMs = 0, int digits = 3);
    // From XML text such as "2024-05-06T07:08:09.5-03:00"; throws
    // DataContractError. A text without a zone is refused, or taken as UTC
    // when noZoneIsUtc.
    static XsDateTime fromXml(QStringView text, bool noZoneIsUtc = false);
    // The xs:dateTime text as a QDateTime (to the millisecond): invalid when
    // it is none, in local time (Qt::LocalTime) when it has no zone.
    static QDateTime parse(QStringView text);
    QString toXml() const;
    const QDateTime& value() const { return value_; }
    int nanosecondsBeyondMs() const { return beyondMs_; }
    bool operator==(const XsDateTime& other) const { return value_ == other.value_ && toXml() == other.toXml(); }

private:
    QDateTime value_;
    int beyondMs_ = 0;
    int digits_ = 3;
};

class DataContract {
public:
    using Items = std::vector<std::unique_ptr<DataContract>>;

    // type: a complex-type class or an element class; throws DataContractError otherwise.
    explicit DataContract(const BindingType& type);
    ~DataContract();
    DataContract(const DataContract&) = delete;
    DataContract& operator=(const DataContract&) = delete;

    const BindingType& type() const { return *type_; }

    // Setters: each throws DataContractError when the property does not exist
    // or its type does not take the value.
    void setText(QStringView property, const QString& value);        // string, WideString, text alias
    void setInteger(QStringView property, qint64 value);             // Integer, Int64, SmallInt, Byte (range-checked)
    void setDouble(QStringView property, double value);
    void setBoolean(QStringView property, bool value);
    void setDecimal(QStringView property, const XsDecimal& value);
    void setDateTime(QStringView property, const XsDateTime& value);
    void setEnum(QStringView property, QStringView member);          // by member name
    void setVariant(QStringView property, const QVariant& value);
    void setXmlDocument(QStringView property, const QString& xml);
    void setContract(QStringView property, std::unique_ptr<DataContract> value);
    void setTextArray(QStringView property, const QStringList& value);
    void setIntegerArray(QStringView property, const QList<qint64>& value);
    void setEnumArray(QStringView property, const QStringList& members);
    void setVariantArray(QStringView property, const QVariantList& value);
    void setBytes(QStringView property, const QByteArray& value);    // StreamBody and other Byte arrays
    void setItems(QStringView property, Items items);                // array of contracts
    void appendItem(QStringView property, std::unique_ptr<DataContract> item);

    // Getters: the stored value, or the type's empty value when none was set.
    QString text(QStringView property) const;
    qint64 integer(QStringView property) const;
    double number(QStringView property) const;
    bool boolean(QStringView property) const;
    const XsDecimal* decimal(QStringView property) const;    // null when unset
    const XsDateTime* dateTime(QStringView property) const;  // null when unset
    QString enumMember(QStringView property) const;          // empty when unset
    int enumOrdinal(QStringView property) const;             // -1 when unset
    QVariant variant(QStringView property) const;
    QString xmlDocument(QStringView property) const;
    DataContract* contract(QStringView property) const;      // null when unset
    QStringList textArray(QStringView property) const;
    QList<qint64> integerArray(QStringView property) const;
    QStringList enumArray(QStringView property) const;
    QVariantList variantArray(QStringView property) const;
    QByteArray bytes(QStringView property) const;
    const Items& items(QStringView property) const;

    bool hasValue(QStringView property) const;
    // Optional properties only: set by any assignment, never cleared.
    bool isSpecified(QStringView property) const;
    // Whether the property is written into a message.
    bool isStored(QStringView property) const;

    // Generic access by property index, for code that walks every property
    // of a type in order (the XML writer and reader). The value held matches
    // the property's shape; monostate is "no value" (written as nil).
    struct EnumOrdinal {
        int value;
    };
    struct EnumOrdinals {
        QList<int> values;
    };
    struct XmlText {
        QString value;
    };
    using Value = std::variant<std::monostate, QString, qint64, double, bool, XsDecimal, XsDateTime, EnumOrdinal,
                               QVariant, XmlText, std::unique_ptr<DataContract>, QStringList, QList<qint64>,
                               EnumOrdinals, QVariantList, QByteArray, Items>;
    // What a property holds, from its table type.
    enum class Shape {
        Text,
        Integer,
        Double,
        Boolean,
        Decimal,
        DateTime,
        Enum,
        Variant,
        XmlDocument,
        Contract,
        TextArray,
        IntegerArray,
        EnumArray,
        VariantArray,
        Bytes,
        ContractArray,
    };
    static Shape shapeOf(const BindingProperty& p);
    const Value& valueAt(int index) const;
    // The stored value to change in place; assigns the property (an optional
    // one becomes specified) when it has not been yet.
    Value& valueAt(int index) { return slot(index); }
    // Stores a value (monostate for nil) and marks an optional property
    // specified. The caller makes sure the value fits the property's shape.
    void storeAt(int index, Value value) { store(index, std::move(value)); }
    bool isSpecifiedAt(int index) const { return propertyAt(index).optional() && find(index); }
    bool isStoredAt(int index) const { return !propertyAt(index).optional() || find(index); }
    // How many properties hold a value (a slot), and room for count of them
    // ahead of storing: a reader that expects as many as the last contract of
    // the type held allocates once instead of growing property by property.
    int storedCount() const { return int(slots_.size()); }
    void reserveStored(int count) { slots_.reserve(size_t(count)); }

    // Called when the contract is freed, after its children (for callers that
    // keep track of objects, and for tests).
    void setOnFree(std::function<void()> onFree) { onFree_ = std::move(onFree); }

private:
    int indexOf(QStringView property) const;
    const BindingProperty& propertyAt(int index) const;
    int expect(QStringView property, Shape shape) const;
    void store(int index, Value value);
    template <typename T>
    const T* valueAs(QStringView property, Shape shape) const;

    const BindingType* type_;
    // Only the assigned properties hold a slot, in property order: a type
    // may declare hundreds of optional properties of which a message sets a
    // few. An optional property is specified exactly when it has a slot.
    struct Slot {
        int index;
        Value value;
    };
    const Value* find(int index) const;
    Value& slot(int index);
    std::vector<Slot> slots_;
    std::function<void()> onFree_;
};

} // namespace services
