#pragma once
// What the module's windows keep for the user between showings: the
// preview's zoom and window state, the export dialog's last folder and
// format. One settings file per user, in the user's configuration folder
// ($XDG_CONFIG_HOME/ZARIZ/antemortem.conf, by default under ~/.config); a
// value that is missing or out of range reads as the window's own default.
#include <QSettings>
#include <memory>

std::unique_ptr<QSettings> openUserSettings();
