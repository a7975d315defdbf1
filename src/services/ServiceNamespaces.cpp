/*
 * Supplies the XML namespaces used by the services: fromEnvironment replaces the built-in values
 * by those set in the environment, and resolve expands short tokens in table texts with them.
 */
#include "ServiceNamespaces.h"

#include <QtGlobal>

namespace services {

namespace {

// An empty variable counts as unset, so a namespace cannot be blanked this way.
void overrideFrom(const char* variable, QString& value)
{
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty())
        value = set;
}

} // namespace

ServiceNamespaces ServiceNamespaces::fromEnvironment()
{
    ServiceNamespaces ns;
    overrideFrom("ANTEMORTEM_NS_WCF_DEFAULT", ns.wcfDefault);
    overrideFrom("ANTEMORTEM_NS_WCF_DATACONTRACT", ns.dataContractPrefix);
    overrideFrom("ANTEMORTEM_NS_WCF_ARRAYS", ns.wcfArrays);
    overrideFrom("ANTEMORTEM_NS_WCF_MESSAGE", ns.wcfMessage);
    overrideFrom("ANTEMORTEM_NS_DELIVERY_PROGRAMMING", ns.deliveryProgramming);
    overrideFrom("ANTEMORTEM_NS_MEAT_TRACEABILITY", ns.meatTraceability);
    overrideFrom("ANTEMORTEM_NS_FREIGHT_PAYMENT", ns.freightPayment);
    return ns;
}

// Expands one token at the very start: "{dc}X" gives dataContractPrefix followed by "X". Text
// without a leading brace passes unchanged, while an unclosed brace or an unknown token gives a
// null string.
QString ServiceNamespaces::resolve(QStringView text) const
{
    if (text == u"-")
        return QString(QLatin1String(""));
    if (!text.startsWith(u'{'))
        return text.toString();
    const qsizetype close = text.indexOf(u'}');
    if (close < 0)
        return {};
    // For "{dc}X" close is 3, so the token is the 2 characters from position 1 and the rest starts
    // at 4.
    const QStringView token = text.mid(1, close - 1);
    const QStringView rest = text.mid(close + 1);
    const QString* value = nullptr;
    if (token == u"wcf")
        value = &wcfDefault;
    else if (token == u"dc")
        value = &dataContractPrefix;
    else if (token == u"arrays")
        value = &wcfArrays;
    else if (token == u"message")
        value = &wcfMessage;
    else if (token == u"delivery")
        value = &deliveryProgramming;
    else if (token == u"traceability")
        value = &meatTraceability;
    else if (token == u"freight")
        value = &freightPayment;
    if (!value)
        return {};
    return *value + rest.toString();
}

} // namespace services
