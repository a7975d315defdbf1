#pragma once
// Rewrites a PDF so that the same content always gives the same bytes: the
// creation and modification dates are set to a date the caller derives from
// the report's data (or left out), the embedded font subsets are tagged from
// their own bytes, and the document identifier is computed from the content. The file is replaced only when all of it is written.
#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

namespace reportengine {

// Reads the PDF from a random-access device (a file, say, so that a long
// report never sits in memory whole). Raises EReportError when the PDF cannot
// be read or the file not written.
void writeNormalizedPdf(QIODevice& pdf, const QString& path, const QDateTime& documentDate);

// A date in the PDF date format ("D:YYYYMMDDHHmmSS"), without a time zone.
QByteArray pdfDate(const QDateTime& dateTime);

} // namespace reportengine
