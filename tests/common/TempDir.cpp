/*
 * Lets ANTEMORTEM_TEST_BIN override the running program's folder; empty counts as unset.
 */
#include "TempDir.h"
#include <QCoreApplication>

QString testBinaryDir()
{
    const QString fromEnv = qEnvironmentVariable("ANTEMORTEM_TEST_BIN");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() : fromEnv;
}
