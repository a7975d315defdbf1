#pragma once
// The spreadsheet application that the automation export drives, as a
// replaceable component: every export starts a new instance through the
// installed factory, fills a worksheet cell by cell, saves the workbook and
// quits the instance.
//
// Rows and columns count from 1, as the application's own cells do. The
// default instance is the module's own workbook writer standing in for the
// application (a new instance has no workbook open).
#include <QString>
#include <functional>
#include <memory>

namespace formsexport {

class SpreadsheetSheet {
public:
    virtual ~SpreadsheetSheet();
    // Width in characters.
    virtual double columnWidth(int column) const = 0;
    virtual void setColumnWidth(int column, double width) = 0;
    virtual void setNumber(int row, int column, double value) = 0;
    // Days since 1899-12-30 with the time as the fraction, shown as a date.
    virtual void setDateTime(int row, int column, double days) = 0;
    virtual void setText(int row, int column, const QString& text) = 0;
};

class SpreadsheetApplication {
public:
    virtual ~SpreadsheetApplication();
    virtual int workbookCount() const = 0;
    // A new workbook of one worksheet; gives that worksheet.
    virtual SpreadsheetSheet& addWorkbook() = 0;
    // A new worksheet after the last one of workbook `number`.
    virtual SpreadsheetSheet& addWorksheet(int number) = 0;
    // Saves workbook `number` as `path`, replacing the file there.
    virtual void saveWorkbookAs(int number, const QString& path) = 0;
    virtual void quit() = 0;
};

using SpreadsheetApplicationFactory = std::function<std::unique_ptr<SpreadsheetApplication>()>;

// A new instance of the installed application. Raises what the factory raises
// when the application cannot be started.
std::unique_ptr<SpreadsheetApplication> startSpreadsheetApplication();

// Installs another application; an empty factory restores the default.
// Returns the factory installed before.
SpreadsheetApplicationFactory setSpreadsheetApplicationFactory(SpreadsheetApplicationFactory factory);

} // namespace formsexport
