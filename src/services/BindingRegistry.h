#pragma once
// The SOAP binding registry: the fourteen service interfaces with their
// operations, and every data-contract type of their binding units, read from
// the tables compiled into the module (bindings/*.binding).
//
// The module registers the units once per load, in the units' order
// (registerAll); a second call adds nothing. clear() frees everything.
// Everything runs on one thread; the registry takes no locks.
#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "BindingTables.h"
#include "ServiceNamespaces.h"

namespace services {

class BindingRegistry {
public:
    explicit BindingRegistry(ServiceNamespaces namespaces = ServiceNamespaces::fromEnvironment());
    ~BindingRegistry();
    BindingRegistry(const BindingRegistry&) = delete;
    BindingRegistry& operator=(const BindingRegistry&) = delete;

    // The module's registry (one per load of the library that holds it).
    static BindingRegistry& instance();

    // The binding units in registration order.
    static const QStringList& unitNames();

    // Registers every unit from the compiled-in tables, once; a second call
    // adds nothing. Returns false when a table cannot be read: the registry
    // stays empty and lastError() says why.
    bool registerAll();
    // Registers one unit from table text (units not already registered only).
    // Throws BindingTableError for a bad table.
    void registerUnit(const QString& unit, const QByteArray& table);
    // Frees every registration.
    void clear();

    bool isRegistered() const { return registered_; }
    QString lastError() const { return lastError_; }
    const ServiceNamespaces& namespaces() const { return namespaces_; }

    // Look-ups. Pointers stay valid until clear().
    const std::vector<std::unique_ptr<BindingUnit>>& units() const { return units_; }
    const BindingUnit* unit(QStringView name) const;
    std::vector<const BindingInterface*> interfaces() const;
    const BindingInterface* interfaceNamed(QStringView name) const;
    const BindingOperation* operation(QStringView interfaceName, QStringView operationName) const;
    // A type as its unit names it (class, element, array, enumeration or alias).
    const BindingType* type(QStringView unit, QStringView name) const;
    // Every unit's type of that name, in registration order.
    std::vector<const BindingType*> typesNamed(QStringView name) const;
    // The types registered under an XML name in a namespace, in registration
    // order: within a unit the complex-type class comes before its element class.
    std::vector<const BindingType*> typesByXmlName(QStringView xmlName, QStringView ns) const;
    // The external names registered for a class's properties: (property, info string).
    std::vector<std::pair<QString, QString>> externalPropertyNames(const BindingType& type) const;

private:
    void add(std::unique_ptr<BindingUnit> unit);
    void index(const BindingUnit& unit);

    ServiceNamespaces namespaces_;
    std::vector<std::unique_ptr<BindingUnit>> units_;
    QHash<QString, const BindingInterface*> interfaces_;
    QHash<QString, std::vector<const BindingType*>> byXmlName_; // key: namespace + ' ' + XML name
    bool registered_ = false;
    QString lastError_;
};

} // namespace services
