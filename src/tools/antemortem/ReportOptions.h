#pragma once
// Options the report commands share: the database folder and the filter.
#include <QCommandLineParser>
#include <QString>

#include "reports/query/AnteMortemQuery.h"

namespace cli {

struct ReportOptions {
    QString database;
    AnteMortemFilter filter;
};

void addReportOptions(QCommandLineParser& parser);
// Reads and checks them; throws UsageError.
ReportOptions readReportOptions(const QCommandLineParser& parser);

} // namespace cli
