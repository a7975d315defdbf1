#pragma once
// A small two-report fixture for the screen device and the preview window:
// a front report of numbered lines ("Linha N"), six to a page with
// "Frente N de M" at the foot, and a one-page back ("Verso 1 de 1"), both
// shown through one screen device.
#include <QByteArray>
#include <QString>

#include "LayoutReader.h"
#include "Report.h"
#include "ScreenDevice.h"

namespace testreports {

inline reportengine::ReportLayout sheetLayout(const char* name, const char* orientation)
{
    return reportengine::parseLayout(
        QByteArray(R"({"name": ")") + name + R"(", "page": {"orientation": ")" + orientation
            + R"(", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
        "font": {"family": "Arial", "size": 10},
        "detail": {"height": 40, "items": [{"type": "field", "field": "LINHA", "x": 0, "y": 0, "w": 100, "h": 6}]},
        "pageFooter": {"height": 8, "items": [
            {"type": "variable", "variable": "pageNofM", "text": ")"
            + name + R"( %1 de %2", "x": 0, "y": 1, "w": 60, "h": 5}]}})",
        QString::fromLatin1(name));
}

inline reportengine::TableDataSource lines(int count)
{
    reportengine::TableDataSource rows({QStringLiteral("LINHA")});
    for (int i = 0; i < count; ++i)
        rows.addRow({QStringLiteral("Linha %1").arg(i + 1)});
    return rows;
}

// The front on portrait pages, the back portrait or landscape.
struct FrontAndBack {
    explicit FrontAndBack(int frontLines, const char* backOrientation = "portrait")
        : frontRows(lines(frontLines)),
          front(sheetLayout("Frente", "portrait"), frontRows),
          back(sheetLayout("Verso", backOrientation), backRows)
    {
    }
    FrontAndBack(const FrontAndBack&) = delete;
    FrontAndBack& operator=(const FrontAndBack&) = delete;

    reportengine::TableDataSource frontRows;
    reportengine::TableDataSource backRows = lines(1);
    reportengine::Report front;
    reportengine::Report back;
    reportengine::ScreenDevice device{{&front, &back}};
};

} // namespace testreports
