#pragma once
// The module's own format settings: the texts it formats and parses with its
// defaults follow these, not the process's locale (which belongs to the host).
#include <QLocale>
#include <QString>

struct FormatSettings {
    // Qt date pattern of the short date format.
    QString shortDateFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Decimal numbers follow the user's locale.
    QLocale numberLocale = QLocale::system();

    // A decimal number written in the module's format; a text in the plain
    // "C" form ("12", "12.5") is accepted too. False for anything else.
    bool parseDecimal(const QString& text, double* value) const;
};

// The one instance of the loaded module.
FormatSettings& moduleFormatSettings();
