/*
 * Finds the settings file and reads its Database group into a plain struct. The environment
 * variable wins over the file beside the executable, and the file is looked up again at each load.
 */
#include "StandAloneSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString StandAloneSettings::filePath()
{
    const QString fromEnvironment = qEnvironmentVariable("ANTEMORTEM_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zariz.ini"));
}

StandAloneSettings StandAloneSettings::load()
{
    return load(filePath());
}

StandAloneSettings StandAloneSettings::load(const QString& path)
{
    StandAloneSettings out;
    // A path that names a folder counts as missing; an absent key in a real file leaves just its
    // own text empty.
    if (!QFileInfo(path).isFile())
        return out;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Database"));
    out.serverName = ini.value(QStringLiteral("ServerName")).toString();
    out.userName = ini.value(QStringLiteral("UserName")).toString();
    out.password = ini.value(QStringLiteral("Password")).toString();
    out.rolePassword = ini.value(QStringLiteral("RolePassword")).toString();
    return out;
}
