/*
 * Prints the SOAP binding registry on standard output in one of three forms: the WSDL of one
 * interface, JSON, or a plain summary when neither is asked for. Options are parsed first, then
 * the shared registry instance is filled, and only after that is it searched or written out. Bad
 * arguments leave as UsageError for the caller, while a registry that fails to fill is reported
 * here and gives exit code 3.
 */
#include "BindingsCommand.h"
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <cstdio>

#include "services/BindingRegistry.h"
#include "services/BindingRegistryDump.h"
#include "services/soap/WsdlWriter.h"

namespace cli {

int runBindings(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("The whole registry as JSON."));
    parser.addOption(json);
    const QCommandLineOption wsdl(QStringLiteral("wsdl"), QStringLiteral("The WSDL of one interface."),
                                  QStringLiteral("INTERFACE"));
    parser.addOption(wsdl);
    const QCommandLineOption endpoint(QStringLiteral("endpoint"),
                                      QStringLiteral("The service address written into the WSDL."), QStringLiteral("URL"));
    parser.addOption(endpoint);
    parseOptions(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));

    services::BindingRegistry& registry = services::BindingRegistry::instance();
    if (!registry.registerAll()) {
        printError(registry.lastError());
        return DatabaseOrFileError;
    }
    // --wsdl wins when --json is given as well. --endpoint is read in this branch alone, so
    // without --wsdl it is accepted and has no effect.
    if (parser.isSet(wsdl)) {
        const services::BindingInterface* iface = registry.interfaceNamed(parser.value(wsdl));
        if (!iface)
            throw UsageError(QStringLiteral("Unknown interface: %1").arg(parser.value(wsdl)));
        const QByteArray text = services::soap::writeWsdl(registry, *iface, parser.value(endpoint));
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } else if (parser.isSet(json)) {
        const QByteArray text = QJsonDocument(services::registryToJson(registry)).toJson(QJsonDocument::Indented);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } else {
        std::fputs(services::registrySummary(registry).toUtf8().constData(), stdout);
    }
    return Ok;
}

} // namespace cli
