#include "HostSession.h"
#include "HostOptions.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "datalayer/Exceptions.h"
#include "hostdb/HostDatabase.h"

namespace host {

namespace {

QSqlQuery run(const QString& connectionName, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    if (!q.prepare(sql))
        throw StartupError(q.lastError().text(), ExitFailure);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw StartupError(q.lastError().text(), ExitFailure);
    return q;
}

} // namespace

void HostSession::requireDatabaseFolder(const QString& databaseFolder)
{
    const QString folder = QDir(databaseFolder).absolutePath();
    if (!QDir(folder).exists())
        throw StartupError(QStringLiteral("Host database folder not found: %1").arg(folder), ExitFailure);
    if (!hostdb::HostDatabase::exists(folder))
        throw StartupError(QStringLiteral("Not a host database folder (schema files missing): %1").arg(folder),
                           ExitFailure);
}

HostSession::HostSession(const QString& databaseFolder)
    : folder_(QDir(databaseFolder).absolutePath()), connectionName_(QStringLiteral("zariz-host"))
{
    requireDatabaseFolder(folder_);
    try {
        handle_ = hostdb::HostDatabase::openHandle(folder_, connectionName_);
    } catch (const Exception& error) {
        throw StartupError(QStringLiteral("Cannot open the host database %1: %2").arg(folder_, error.message()),
                           ExitFailure);
    }
    try {
        run(connectionName_, QStringLiteral("select \"ZARIZ.SET_NLS_PARAMETERS\"()"));
    } catch (...) {
        hostdb::HostDatabase::closeHandle(handle_);
        throw;
    }
    hostdb::HostDatabase::registerDriver();
}

HostSession::~HostSession()
{
    DbEngine::instance().unregisterDriver(QString::fromLatin1(hostdb::kDriverName));
    hostdb::HostDatabase::closeHandle(handle_);
}

qint64 HostSession::selectCompany(std::optional<qint64> company)
{
    QSqlQuery q = company
        ? run(connectionName_, QStringLiteral("select CODIGO_EMPRESA from ZARIZ_FIS.EMPRESA where CODIGO_EMPRESA = ?"),
              {*company})
        : run(connectionName_, QStringLiteral("select min(CODIGO_EMPRESA) from ZARIZ_FIS.EMPRESA"));
    if (!q.next() || q.value(0).isNull())
        throw StartupError(company ? QStringLiteral("No company %1 in the host database.").arg(*company)
                                   : QStringLiteral("The host database has no company."),
                           ExitFailure);
    const qint64 selected = q.value(0).toLongLong();
    run(connectionName_, QStringLiteral("select \"ZARIZ.PKG_ZARIZ.SET_EMPRESA\"(?)"), {selected});
    return selected;
}

QString HostSession::companyName(qint64 company) const
{
    QSqlQuery q = run(connectionName_, QStringLiteral("select RAZAO_SOCIAL from ZARIZ_FIS.EMPRESA where CODIGO_EMPRESA = ?"),
                      {company});
    return q.next() ? q.value(0).toString() : QString();
}

void HostSession::writeSessionParameters(const std::vector<std::pair<QString, QString>>& parameters)
{
    int position = 0;
    for (const auto& [name, value] : parameters)
        run(connectionName_,
            QStringLiteral("insert into ZARIZ.ZARIZ_SESSION (SESSION_ID, NAME, C_VALUE, N_VALUE) "
                           "values (\"ZARIZ.SESSION_ID\"(), ?, ?, ?)"),
            {QStringLiteral("*BDE*") + name, value, ++position});
}

void HostSession::discardSessionParameters()
{
    run(connectionName_, QStringLiteral("delete from ZARIZ.ZARIZ_SESSION where SESSION_ID = \"ZARIZ.SESSION_ID\"() "
                                        "and substr(NAME, 1, 5) = '*BDE*'"));
}

} // namespace host
