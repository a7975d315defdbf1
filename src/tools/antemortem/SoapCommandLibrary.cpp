// The soap command as a library of its own, loaded by the antemortem program
// only when the command is run: the network libraries it needs (Qt Network
// and what that brings) then stay out of the start-up of every other command.
#include "CommandLine.h"
#include "SoapCommand.h"
#include "SoapCommandLibrary.h"

extern "C" Q_DECL_EXPORT int antemortem_run_soap(const QStringList& arguments)
{
    try {
        return cli::runSoap(arguments);
    } catch (const cli::UsageError& e) {
        cli::printError(e.withUsage ? e.text + QLatin1Char('\n') + cli::commandUsage(QStringLiteral("soap")) : e.text);
        return cli::BadArguments;
    }
}
