#pragma once
// Reads a report layout from its JSON text.
//
// {
//   "name": "...", "title": "...", "documentDateField": "FIELD",
//   "page": { "size": "A4", "orientation": "portrait",          (all optional: A4 portrait, no margins)
//             "margins": { "left": 6.35, "top": 6.35, "right": 6.35, "bottom": 6.35 } },
//   "font": { "family": "Arial", "size": 8 },            default font of every item
//   "pageHeader": BAND, "groups": [ { "field": "F", "keepTogether": true,
//                                      "header": BAND, "footer": BAND } ],
//   "detail": BAND, "summary": BAND, "pageFooter": BAND
// }
// BAND: { "height": 10.8, "font": {...}, "items": [ ITEM, ... ] }
// ITEM: { "type": "text" | "field" | "memo" | "variable" | "line" | "box" | "grid",
//         "name", "visible", "anchor": "top" | "fill" | "bottom",
//         text-like items: "x", "y", "w", "h", "text", "field", "font",
//                          "align": "left" | "center" | "right",
//                          "valign": "top" | "middle" | "bottom",
//                          "rotation": 0 | 90 | 180 | 270, "wrap", "grow",
//                          "variable": "pageNumber" | "pageCount" | "pageNofM" | "printDate"
//         line: "x1", "y1", "x2", "y2", "lineWidth"; box: "x", "y", "w", "h", "lineWidth";
//         grid: "columns": [x...], "rows": [y...], "lineWidth" }
// Lengths are millimetres, font sizes points. Unknown keys are errors, so
// that a misspelt property never goes unnoticed.
#include <QByteArray>
#include <QString>

#include "ReportLayout.h"

namespace reportengine {

// Raises EReportError naming the source and the offending element.
ReportLayout parseLayout(const QByteArray& json, const QString& sourceName);
// Reads a layout file or Qt resource (":/...").
ReportLayout loadLayout(const QString& path);

} // namespace reportengine
