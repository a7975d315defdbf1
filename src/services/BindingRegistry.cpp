/*
 * Loads binding units into memory and answers look-ups over them. Table text goes through
 * BindingFileReader::read(); add() then takes ownership of the resulting unit and has index()
 * enter its interfaces and types in two hashes. units_ owns the data, while the hashes and the
 * look-up results are plain pointers into it. A look-up that finds nothing returns null or an
 * empty list, which is also the answer before registration.
 */
#include "BindingRegistry.h"

#include <QFile>

#include "BindingFileReader.h"

// Stands outside namespace services because Q_INIT_RESOURCE cannot be used inside a namespace: the
// function it declares would then not match the global one that the resource compiler generates.
static void initBindingResources()
{
    Q_INIT_RESOURCE(bindings);
}

namespace services {

namespace {

// An XML name holds no space, so the last space in a key marks where the namespace ends: "urn:a"
// and "Item" give "urn:a Item".
QString xmlKey(QStringView ns, QStringView xmlName)
{
    return ns.toString() + QLatin1Char(' ') + xmlName.toString();
}

} // namespace

BindingRegistry::BindingRegistry(ServiceNamespaces namespaces)
    : namespaces_(std::move(namespaces))
{
}

BindingRegistry::~BindingRegistry() = default;

BindingRegistry& BindingRegistry::instance()
{
    static BindingRegistry registry;
    return registry;
}

const QStringList& BindingRegistry::unitNames()
{
    static const QStringList names{
        QStringLiteral("WS_CEP"),
        QStringLiteral("WSIntegracaoRavex"),
        QStringLiteral("WSIntegracaoSafeTrace"),
        QStringLiteral("WSCargas"),
        QStringLiteral("WSNFe"),
        QStringLiteral("WSCTe"),
        QStringLiteral("WSMDFe"),
        QStringLiteral("InvoiceCareServices1"),
        QStringLiteral("WS_MDE"),
        QStringLiteral("U_RoterizacaoVisilogWS"),
        QStringLiteral("WS_PamCard"),
        QStringLiteral("U_AverbacaoSeguroATM"),
    };
    return names;
}

bool BindingRegistry::registerAll()
{
    if (registered_)
        return true;
    initBindingResources();
    try {
        BindingFileReader reader(namespaces_); // one reader, so names are shared across units
        for (const QString& name : unitNames()) {
            // A unit added earlier through registerUnit() is kept, in its earlier position, and
            // its table is not read again.
            if (unit(name))
                continue;
            QFile file(QStringLiteral(":/services/bindings/%1.binding").arg(name));
            if (!file.open(QIODevice::ReadOnly))
                throw BindingTableError(QStringLiteral("binding unit %1: table missing").arg(name));
            add(reader.read(name, file.readAll()));
        }
    } catch (const BindingTableError& e) {
        // One bad table empties the whole registry, including units that registerUnit() added
        // before this call, so no partial set remains.
        clear();
        lastError_ = e.message();
        return false;
    }
    registered_ = true;
    lastError_.clear();
    return true;
}

// Leaves registered_ untouched, so a later registerAll() still runs and adds the remaining units.
void BindingRegistry::registerUnit(const QString& name, const QByteArray& table)
{
    if (unit(name))
        return;
    BindingFileReader reader(namespaces_);
    add(reader.read(name, table));
}

void BindingRegistry::add(std::unique_ptr<BindingUnit> read)
{
    // Runs before units_ or the hashes change, so a clash with an interface already held throws
    // and leaves the registry as it was.
    for (const BindingInterface& i : read->interfaces)
        if (interfaces_.contains(i.name))
            throw BindingTableError(
                QStringLiteral("binding unit %1: interface %2 registered twice").arg(read->name, i.name));
    units_.push_back(std::move(read));
    // The move leaves read null, so the stored unit is indexed. The unit itself lives on the heap,
    // and pointers into it survive growth of units_.
    index(*units_.back());
}

void BindingRegistry::index(const BindingUnit& unit)
{
    for (const BindingInterface& i : unit.interfaces)
        interfaces_.insert(i.name, &i);
    for (const BindingType& t : unit.types)
        byXmlName_[xmlKey(t.ns, t.xmlName)].push_back(&t);
}

void BindingRegistry::clear()
{
    // The hashes go first because they point into the units. lastError_ is not touched here.
    interfaces_.clear();
    byXmlName_.clear();
    units_.clear();
    registered_ = false;
}

const BindingUnit* BindingRegistry::unit(QStringView name) const
{
    for (const auto& u : units_)
        if (u->name == name)
            return u.get();
    return nullptr;
}

std::vector<const BindingInterface*> BindingRegistry::interfaces() const
{
    std::vector<const BindingInterface*> all;
    for (const auto& u : units_)
        for (const BindingInterface& i : u->interfaces)
            all.push_back(&i);
    return all;
}

const BindingInterface* BindingRegistry::interfaceNamed(QStringView name) const
{
    return interfaces_.value(name.toString(), nullptr);
}

const BindingOperation* BindingRegistry::operation(QStringView interfaceName, QStringView operationName) const
{
    const BindingInterface* i = interfaceNamed(interfaceName);
    return i ? i->operation(operationName) : nullptr;
}

const BindingType* BindingRegistry::type(QStringView unitName, QStringView name) const
{
    const BindingUnit* u = unit(unitName);
    return u ? u->type(name) : nullptr;
}

std::vector<const BindingType*> BindingRegistry::typesNamed(QStringView name) const
{
    std::vector<const BindingType*> found;
    for (const auto& u : units_)
        if (const BindingType* t = u->type(name))
            found.push_back(t);
    return found;
}

std::vector<const BindingType*> BindingRegistry::typesByXmlName(QStringView xmlName, QStringView ns) const
{
    return byXmlName_.value(xmlKey(ns, xmlName));
}

std::vector<std::pair<QString, QString>> BindingRegistry::externalPropertyNames(const BindingType& type) const
{
    std::vector<std::pair<QString, QString>> names;
    if (type.kind != TypeKind::Class)
        return names;
    for (const BindingProperty& p : type.ownProperties)
        if (!p.itemName.isEmpty())
            names.emplace_back(p.name, p.externalName());
    return names;
}

} // namespace services
