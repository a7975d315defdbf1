/*
 * Parses decimal text in the user's locale first, then in the C locale, and holds the settings
 * instance created on first use.
 */
#include "FormatSettings.h"

bool FormatSettings::parseDecimal(const QString& text, double* value) const
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double parsed = numberLocale.toDouble(trimmed, &ok);
    if (!ok)
        parsed = QLocale::c().toDouble(trimmed, &ok);
    if (ok && value)
        *value = parsed;
    return ok;
}

FormatSettings& moduleFormatSettings()
{
    static FormatSettings settings;
    return settings;
}
