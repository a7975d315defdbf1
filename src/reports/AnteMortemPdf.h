#pragma once
// The report's PDF work shared by the report window and the command line:
// both layouts written from the open queries, the PDF component made
// available, the pages joined into one document.
#include <QString>
#include <QStringList>

#include "Report.h"

class TQuery;

namespace antemortem {

// File names of the three documents inside the private temporary folder.
inline constexpr const char* kFrontFileName = "relatorio.pdf";
inline constexpr const char* kBackFileName = "verso.pdf";
inline constexpr const char* kMergedFileName = "AnteMortem.pdf";

// Prints the front layout from the report query's rows and the back layout
// from its one-row query, each to its PDF file; progress hears the page
// numbers of the whole notice (the back page follows the front pages).
// Raises the report engine's errors.
void writeLayoutPdfs(TQuery& relatorio, TQuery& verso, bool showTravelTime,
                     const QString& frontPath, const QString& backPath,
                     const reportengine::PageProgress& progress = {});

// Makes sure the PDF component's libraries can be loaded, installing them when
// either cannot. Any failure here shows the component error box and is not
// passed on: the merge that follows reports what is still wrong.
void ensurePdfComponent();

// The component error box's text.
QString pdfComponentErrorText();

} // namespace antemortem
