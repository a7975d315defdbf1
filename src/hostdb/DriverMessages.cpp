/*
 * Drops Qt warnings that begin with "Unable to free statement:" and passes other messages to the
 * handler installed before.
 */
#include "DriverMessages.h"

#include <QString>
#include <QtGlobal>

namespace hostdb {

namespace {

QtMessageHandler previousHandler = nullptr;

void dropStatementCleanupWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Unable to free statement:")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void quietStatementCleanupWarnings()
{
    // The static initializer runs once: a second installation would save the filter as its own
    // predecessor and recurse endlessly.
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(dropStatementCleanupWarnings);
        return true;
    }();
    (void)installed;
}

} // namespace hostdb
