/*
 * Passes the host's connection to the loaded module. The session parameters are written first and
 * dbSync is called second, so the rows are in place while the module handles the call. If the
 * module raises an Exception, the leftover rows are discarded and the refusal becomes a
 * StartupError with ExitFailure.
 */
#include "HandOver.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "ModuleLibrary.h"

#include "datalayer/Exceptions.h"

namespace host {

namespace {

QString operatingSystemUser()
{
    // USERNAME is the fallback when USER is unset or empty; with neither set the result is an
    // empty string.
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

} // namespace

SessionParameters sessionParameters(const HostSession& session, int language, qint64 company)
{
    // The order counts: writeSessionParameters numbers the rows by position, here 1 to 4.
    return {
        {QStringLiteral("SERVER NAME"), session.folder()},
        {QStringLiteral("USER NAME"), operatingSystemUser()},
        {QStringLiteral("LANGUAGE"), QString::number(language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(company)},
    };
}

void handConnectionToModule(HostSession& session, ModuleLibrary& module, const SessionParameters& parameters)
{
    session.writeSessionParameters(parameters);
    try {
        module.dbSync(session.handle());
    } catch (const Exception& error) {
        // The refusal is what the user must learn; a failed clean-up is
        // mentioned after it, never in its place.
        QString message = QStringLiteral("The module refused the connection: %1").arg(error.message());
        try {
            session.discardSessionParameters();
        } catch (const std::exception& cleanUp) {
            message += QStringLiteral(" (the session parameters left for it could not be removed either: %1)")
                           .arg(QString::fromUtf8(cleanUp.what()));
        }
        throw StartupError(message, ExitFailure);
    }
}

} // namespace host
