#pragma once
// Deployment settings of a connection the module opens by itself (when a data
// set is opened before the host handed over its connection): the server, the
// login and the password of the database role. They live in an INI file, never
// in the module:
//
//   [Database]
//   ServerName=...      ; for the SQLite host database: its folder
//   UserName=...
//   Password=...
//   RolePassword=...
//
// The file is the one named by the environment variable ANTEMORTEM_SETTINGS,
// else "zariz.ini" beside the host's executable. A missing file gives empty
// settings.
#include <QString>

struct StandAloneSettings {
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;

    static QString filePath();
    static StandAloneSettings load();
    static StandAloneSettings load(const QString& path);
};
