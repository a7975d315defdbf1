#pragma once
// The registry written out for people and for checks: a readable summary and
// the whole registry as JSON (interfaces in registration order with their
// operations and parameters; every unit's types in declaration order).
#include <QJsonObject>
#include <QString>

namespace services {

class BindingRegistry;

QJsonObject registryToJson(const BindingRegistry& registry);
QString registrySummary(const BindingRegistry& registry);

} // namespace services
