/*
 * Calls one operation of a SOAP service from the command line and prints the response as indented
 * JSON. The bindings are registered first, then a client makes an empty request for the operation,
 * the JSON file fills it, and the call sends it. What the caller can mend in the arguments or the
 * file is thrown as UsageError; a failed registration, a transport error or a fault is printed
 * here and returned as DatabaseOrFileError.
 */
#include "SoapCommand.h"
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "services/BindingRegistry.h"
#include "services/soap/ContractJson.h"
#include "services/soap/SoapClient.h"
#include "services/soap/SoapEnvelope.h"
#include "services/soap/SoapErrors.h"

namespace cli {

int runSoap(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption endpoint(QStringLiteral("endpoint"), QStringLiteral("The service's URL."), QStringLiteral("URL"));
    const QCommandLineOption params(QStringLiteral("params"), QStringLiteral("The parameters as a JSON object."),
                                    QStringLiteral("FILE.json"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("Time-out in milliseconds."),
                                     QStringLiteral("MS"), QStringLiteral("30000"));
    parser.addOption(endpoint);
    parser.addOption(params);
    parser.addOption(timeout);
    parseOptions(parser, arguments);
    const QStringList positional = parser.positionalArguments();
    // The program has already removed the command's own name, so "call" is at 0, the interface at
    // 1 and the operation at 2.
    if (positional.size() != 3 || positional.at(0) != u"call")
        throw UsageError(QStringLiteral("Usage: soap call INTERFACE OPERATION --endpoint URL --params FILE.json"));
    if (!parser.isSet(endpoint))
        throw UsageError(QStringLiteral("--endpoint URL is required"));

    // The client is built on this shared registry, so the bindings have to be in it beforehand.
    services::BindingRegistry& registry = services::BindingRegistry::instance();
    if (!registry.registerAll()) {
        printError(registry.lastError());
        return DatabaseOrFileError;
    }
    services::soap::SoapClientLimits limits;
    // From one millisecond to one hour; 30000 when the option is not given.
    limits.timeoutMs = parseInt(QStringLiteral("--timeout"), parser.value(timeout), 1, 3600 * 1000);

    // Declared outside the try block because the steps after it use both.
    std::unique_ptr<services::soap::SoapClient> client;
    std::unique_ptr<services::DataContract> request;
    try {
        // A SoapError at this stage comes from the interface, operation or URL typed by the
        // caller, hence a usage error; the same type thrown by the call below is not. StrictMode
        // keeps QUrl from repairing a malformed address.
        client = std::make_unique<services::soap::SoapClient>(registry, positional.at(1),
                                                              QUrl(parser.value(endpoint), QUrl::StrictMode), limits);
        request = client->newRequest(positional.at(2));
    } catch (const services::soap::SoapError& e) {
        throw UsageError(e.message());
    }
    // Without a file the request is sent as newRequest made it.
    if (parser.isSet(params)) {
        QFile file(parser.value(params));
        if (!file.open(QIODevice::ReadOnly))
            throw UsageError(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
        QJsonParseError error;
        const QByteArray text = file.readAll();
        const QJsonDocument json = QJsonDocument::fromJson(text, &error);
        // Valid JSON is not enough: an array such as [1] parses but has no named members to fill
        // the request from.
        if (error.error != QJsonParseError::NoError || !json.isObject())
            throw UsageError(QStringLiteral("%1 is not a JSON object: %2").arg(file.fileName(), error.errorString()));
        try {
            // The numbers as written, so that integers and decimals keep every digit.
            services::soap::fillFromJson(*request, json.object(), services::soap::jsonNumberTexts(text));
        } catch (const services::DataContractError& e) {
            throw UsageError(QStringLiteral("%1: %2").arg(file.fileName(), QString::fromStdString(e.what())));
        }
    }
    // A trial run before anything is sent: the envelope is discarded, and only whether writing it
    // throws matters.
    try {
        // A value XML cannot carry is the caller's argument, not the server's fault.
        services::soap::SoapEnvelope::writeRequest(client->interface(), client->operation(positional.at(2)), *request);
    } catch (const services::soap::SoapXmlError& e) {
        throw UsageError(e.message());
    }
    try {
        const auto response = client->call(positional.at(2), *request);
        const QByteArray text = QJsonDocument(services::soap::contractToJson(*response)).toJson(QJsonDocument::Indented);
        // Written as bytes with their count, so the UTF-8 that toJson produces reaches standard
        // output without conversion to the local encoding.
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return Ok;
    } catch (const services::soap::SoapError& e) {
        printError(e.message());
        return DatabaseOrFileError;
    }
}

} // namespace cli
