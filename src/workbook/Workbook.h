#pragma once
// A workbook of worksheets kept in memory until it is saved as an .xlsx file.
// A new workbook holds one empty sheet, "Sheet1"; sheets added later get the
// next free default name ("Sheet2", ...). Saving writes every sheet: numbers
// as numbers, date cells as numbers with a date format ("dd/mm/yyyy", with
// " hh:mm:ss" when the value has a time), texts as texts, and the column
// widths set. The file appears complete or not at all: it is written beside
// the target under a temporary name and then put in its place.
#include <QString>
#include <memory>
#include <vector>

#include "Worksheet.h"

namespace workbook {

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    // Raises WorkbookError for an index outside the workbook.
    Worksheet& sheet(int index);
    const Worksheet& sheet(int index) const;
    // Appends an empty sheet with the next default name.
    Worksheet& addSheet();
    // Renames a sheet; raises WorkbookError for a name a workbook file does
    // not accept (empty, longer than 31 characters, one of []:*?/\, an
    // apostrophe at either end) or one another sheet has (in any case).
    void renameSheet(int index, const QString& name);

    // The file save() writes.
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& path) { fileName_ = path; }

    // Writes the workbook to fileName(), replacing the file there; raises
    // WorkbookError when it cannot, leaving no file behind.
    void save();
    void saveAs(const QString& path);

private:
    bool nameTaken(const QString& name, int except) const;

    std::vector<std::unique_ptr<Worksheet>> sheets_;
    QString fileName_;
};

} // namespace workbook
