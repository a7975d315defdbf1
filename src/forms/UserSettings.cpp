#include "UserSettings.h"

std::unique_ptr<QSettings> openUserSettings()
{
    // Named here rather than by the host's application name: every host
    // that loads the module shares the user's choices.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZARIZ"),
                                       QStringLiteral("antemortem"));
}
