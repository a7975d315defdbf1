/*
 * Turns the command line into a HostOptions value, or throws a StartupError that carries the
 * complaint, the usage text and ExitUsage. Syntax is checked first, then help and version return
 * early, then the database choice and the remaining options are validated one after another, so
 * the first bad one is what the user reads. Nothing is opened or looked up here: a company code or
 * a folder that passes may still be refused later by the session.
 */
#include "HostOptions.h"

#include <QCommandLineParser>

namespace host {

QString HostOptions::usage()
{
    return QStringLiteral("usage: zariz-host --db DIR|URL [--company N] [--language 1|2|3] [--report modal|modeless]\n"
                          "                  [--export YYYY-MM-DD] [--preview YYYY-MM-DD]\n"
                          "       zariz-host --ask-db [options]\n"
                          "       zariz-host --help | --version\n"
                          "exit codes: 0 done, 1 start-up failure, 2 bad arguments\n"
                          "See zariz-host(1) for every option.");
}

HostOptions HostOptions::parse(const QStringList& arguments)
{
    // parse() is used below rather than process(), which would print its own message and end the
    // program on an error.
    QCommandLineParser parser;
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print the usage.")});
    parser.addOption({QStringLiteral("version"), QStringLiteral("Print the version.")});
    parser.addOption({QStringLiteral("ask-db"), QStringLiteral("Choose the host database folder in a dialog.")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("Host database folder or postgresql:// address."),
                      QStringLiteral("DIR|URL")});
    parser.addOption({QStringLiteral("company"), QStringLiteral("Company of the session."), QStringLiteral("N")});
    // The default "1" is what value() returns without --language, so the range check further down
    // covers both cases.
    parser.addOption({QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                      QStringLiteral("N"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("report"), QStringLiteral("Open the ante-mortem report after start-up."),
                      QStringLiteral("modal|modeless")});
    parser.addOption({QStringLiteral("preview"),
                      QStringLiteral("Preview the ante-mortem notice of that slaughter date after start-up."),
                      QStringLiteral("YYYY-MM-DD")});
    parser.addOption({QStringLiteral("export"),
                      QStringLiteral("Open the export dialog of the ante-mortem rows of that date after start-up."),
                      QStringLiteral("YYYY-MM-DD")});
    // Builds the error without throwing it; the throw at the call site shows the reader that
    // control ends there.
    auto fail = [](const QString& message) {
        return StartupError(message + QLatin1Char('\n') + usage(), ExitUsage);
    };
    if (!parser.parse(arguments))
        throw fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        throw fail(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));

    HostOptions options;
    options.help = parser.isSet(QStringLiteral("help"));
    options.version = parser.isSet(QStringLiteral("version"));
    // Returned before the --db check, so that --help and --version work alone. An unknown option
    // beside them has already failed above.
    if (options.help || options.version)
        return options;
    options.databaseFolder = parser.value(QStringLiteral("db"));
    // A folder given with --db wins over --ask-db, and no dialog is asked for. An empty --db value
    // counts as not given: with --ask-db it leads to the dialog, without it to the error below.
    options.askDatabase = parser.isSet(QStringLiteral("ask-db")) && options.databaseFolder.isEmpty();
    if (options.databaseFolder.isEmpty() && !options.askDatabase)
        throw fail(QStringLiteral("--db DIR|URL is required."));
    if (parser.isSet(QStringLiteral("company"))) {
        bool ok = false;
        const qint64 company = parser.value(QStringLiteral("company")).toLongLong(&ok);
        // toLongLong clears ok for text such as "12a" and for a number too large for 64 bits; 0
        // and negative codes convert and are caught by the second test.
        if (!ok || company <= 0)
            throw fail(QStringLiteral("--company must be a company code (a whole number above 0)."));
        options.company = company;
    }
    bool ok = false;
    options.language = parser.value(QStringLiteral("language")).toInt(&ok);
    // The ok test is needed for the message, not the range alone: text that is no number converts
    // to 0.
    if (!ok || options.language < 1 || options.language > 3)
        throw fail(QStringLiteral("--language must be 1 (Portuguese), 2 (Spanish) or 3 (English)."));
    if (parser.isSet(QStringLiteral("report"))) {
        const QString mode = parser.value(QStringLiteral("report"));
        if (mode == QLatin1String("modal"))
            options.report = ReportMode::Modal;
        else if (mode == QLatin1String("modeless"))
            options.report = ReportMode::Modeless;
        else
            throw fail(QStringLiteral("--report must be modal or modeless."));
    }
    if (parser.isSet(QStringLiteral("preview"))) {
        const QDate date = QDate::fromString(parser.value(QStringLiteral("preview")), Qt::ISODate);
        // A well-formed date that is not in the calendar, such as 2023-02-30, also comes out
        // invalid and is refused.
        if (!date.isValid())
            throw fail(QStringLiteral("--preview must be a date written YYYY-MM-DD."));
        options.preview = date;
    }
    if (parser.isSet(QStringLiteral("export"))) {
        const QDate date = QDate::fromString(parser.value(QStringLiteral("export")), Qt::ISODate);
        if (!date.isValid())
            throw fail(QStringLiteral("--export must be a date, YYYY-MM-DD."));
        options.exportDate = date;
    }
    return options;
}

} // namespace host
