#include "BindingsCommand.h"
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <cstdio>

#include "services/BindingRegistry.h"
#include "services/BindingRegistryDump.h"

namespace cli {

int runBindings(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("The whole registry as JSON."));
    parser.addOption(json);
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));

    services::BindingRegistry& registry = services::BindingRegistry::instance();
    if (!registry.registerAll()) {
        printError(registry.lastError());
        return DatabaseOrFileError;
    }
    if (parser.isSet(json)) {
        const QByteArray text = QJsonDocument(services::registryToJson(registry)).toJson(QJsonDocument::Indented);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } else {
        std::fputs(services::registrySummary(registry).toUtf8().constData(), stdout);
    }
    return Ok;
}

} // namespace cli
