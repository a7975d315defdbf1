/*
 * Supplies the spreadsheet application that an export drives. startSpreadsheetApplication calls
 * the installed factory or, when that is empty, builds a WriterApplication over the workbook
 * classes. Worksheets are handed out as references to WriterSheet adapters, which the application
 * owns together with the workbooks behind them, so a reference is usable until quit or the end of
 * the application.
 */
#include "SpreadsheetApplication.h"

#include <vector>

#include "workbook/Workbook.h"
#include "workbook/WorkbookError.h"

namespace formsexport {

SpreadsheetSheet::~SpreadsheetSheet() = default;
SpreadsheetApplication::~SpreadsheetApplication() = default;

namespace {

// A worksheet of the workbook writer seen from the application's side.
class WriterSheet : public SpreadsheetSheet {
public:
    explicit WriterSheet(workbook::Worksheet& sheet) : sheet_(sheet) {}
    double columnWidth(int column) const override { return sheet_.columnWidth(column - 1); }
    void setColumnWidth(int column, double width) override { sheet_.setColumnWidth(column - 1, width); }
    // Two things change on the way to the writer: counting starts at 0 instead of 1, and the
    // column comes before the row. Row 1, column 3 becomes (2, 0).
    void setNumber(int row, int column, double value) override { sheet_.setNumber(column - 1, row - 1, value); }
    void setDateTime(int row, int column, double days) override { sheet_.setDateTime(column - 1, row - 1, days); }
    void setText(int row, int column, const QString& text) override { sheet_.setText(column - 1, row - 1, text); }

private:
    workbook::Worksheet& sheet_;
};

// The module's own workbook writer standing in for the spreadsheet application.
class WriterApplication : public SpreadsheetApplication {
public:
    int workbookCount() const override { return static_cast<int>(books_.size()); }

    SpreadsheetSheet& addWorkbook() override
    {
        // The count after this push is the new workbook's number, so the first one opened is 1.
        books_.push_back(std::make_unique<workbook::Workbook>());
        return view(books_.back()->sheet(0));
    }

    SpreadsheetSheet& addWorksheet(int number) override { return view(book(number).addSheet()); }

    void saveWorkbookAs(int number, const QString& path) override { book(number).saveAs(path); }

    void quit() override
    {
        // The views hold references into the workbooks, so they go first.
        sheets_.clear();
        books_.clear();
    }

private:
    workbook::Workbook& book(int number)
    {
        // Checked before the subtraction below: a 0 would otherwise wrap to a huge index.
        if (number < 1 || number > workbookCount())
            throw workbook::WorkbookError(QStringLiteral("A pasta de trabalho %1 não está aberta.").arg(number));
        return *books_[static_cast<size_t>(number - 1)];
    }

    SpreadsheetSheet& view(workbook::Worksheet& sheet)
    {
        // Held by pointer so that a view handed out earlier keeps its address when the vector
        // grows.
        sheets_.push_back(std::make_unique<WriterSheet>(sheet));
        return *sheets_.back();
    }

    std::vector<std::unique_ptr<workbook::Workbook>> books_;
    std::vector<std::unique_ptr<WriterSheet>> sheets_;
};

SpreadsheetApplicationFactory& installedFactory()
{
    // Created empty on the first call, so a factory can be installed even while other static
    // objects are being initialised.
    static SpreadsheetApplicationFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<SpreadsheetApplication> startSpreadsheetApplication()
{
    if (const SpreadsheetApplicationFactory& factory = installedFactory())
        return factory();
    return std::make_unique<WriterApplication>();
}

SpreadsheetApplicationFactory setSpreadsheetApplicationFactory(SpreadsheetApplicationFactory factory)
{
    return std::exchange(installedFactory(), std::move(factory));
}

} // namespace formsexport
