#include "HandOver.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "ModuleLibrary.h"

#include "datalayer/Exceptions.h"

namespace host {

namespace {

QString operatingSystemUser()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("USERNAME") : user;
}

} // namespace

SessionParameters sessionParameters(const HostSession& session, int language, qint64 company)
{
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
        session.discardSessionParameters();
        throw StartupError(QStringLiteral("The module refused the connection: %1").arg(error.message()), ExitFailure);
    }
}

} // namespace host
