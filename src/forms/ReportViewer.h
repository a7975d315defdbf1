#pragma once
// The preview's viewer: one page of a report at a time in a scroll box, over
// the report engine's screen device. Generating the report paginates it once;
// the page in view is drawn when it is painted (the screen device keeps the
// last few pictures), so a long report is paged through without holding its
// pages as images.
//
// The page sits on a dark background with DeadSpace pixels around it. The
// zoom follows the window (page width, whole page) or is a percentage of the
// paper's real size on the screen. Every page change raises PageChange and
// every change of the status text raises StatusChange.
#include <QAbstractScrollArea>
#include <functional>
#include <memory>

class QPrinter;

namespace reportengine {
class ScreenDevice;
}

class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    // Asks for the printer and the page range before printing; returns false
    // when the user cancels. Replaceable, so that printing can be driven
    // without a dialog.
    using PrintDialogResponder = std::function<bool(QPrinter& printer, int pageCount, QWidget* parent)>;
    static PrintDialogResponder setPrintDialogResponder(PrintDialogResponder responder);

    static constexpr int kDeadSpace = 30;
    static constexpr int kLineIncrement = 20;

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // The report shown; not owned. Setting one clears the view.
    void SetReport(reportengine::ScreenDevice* report);
    reportengine::ScreenDevice* Report() const { return report_; }

    // Generates the report into the screen device (pagination) and shows its
    // first page; `progress` is told each page laid out. Raises the report
    // engine's errors.
    void Generate(const std::function<void(int page)>& progress = {});

    // From 1; 0 while nothing is generated.
    int AbsolutePageNo() const { return page_ + 1; }
    int PageCount() const;

    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    // A page number outside the report goes to the nearest page there is.
    void GotoPage(int pageNo);

    ZoomSetting Zoom() const { return zoom_; }
    void SetZoomSetting(ZoomSetting setting);
    int ZoomPercentage() const { return percentage_; }
    void SetZoomPercentage(int percentage);
    // Screen pixels per millimetre of paper at the current zoom.
    double PixelsPerMillimetre() const;

    QString Status() const { return status_; }

    // Prints the report through the print dialog; nothing when it is cancelled.
    void Print();

signals:
    void PageChange();
    void StatusChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showPage(int index);
    void setStatus(const QString& status);
    void updateStatus();
    void updateScrollBars();
    QSize pageSizeInPixels() const;
    double screenDpi() const;

    reportengine::ScreenDevice* report_ = nullptr;
    int page_ = -1;
    ZoomSetting zoom_ = ZoomSetting::PageWidth;
    int percentage_ = 100;
    QString status_;
    std::unique_ptr<QPrinter> printer_;
};
