/*
 * Shows one page of a report in a scroll area and prints the report on request. Generate paginates
 * through the screen device and goes to showPage, where the navigation methods also end; it clamps
 * the index, sets the scroll ranges and the status, and asks for a repaint. The page index is the
 * shared state: -1 means no page, and painting, sizes and scroll ranges depend on it. Zoom is
 * turned into pixels per millimetre in one place, which both the page size and the picture
 * resolution use.
 */
#include "ReportViewer.h"

#include <QEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "ScreenDevice.h"
#include "datalayer/Exceptions.h"

namespace {

ReportViewer::PrintDialogResponder& printDialogResponder()
{
    // One responder serves all viewers; while it is empty, Print opens the real dialog.
    static ReportViewer::PrintDialogResponder responder;
    return responder;
}

bool showPrintDialog(QPrinter& printer, int pageCount, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Keeps the range valid, 1 to 1, for a report without pages.
    dialog.setMinMax(1, std::max(1, pageCount));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

ReportViewer::PrintDialogResponder ReportViewer::setPrintDialogResponder(PrintDialogResponder responder)
{
    // Hands back the previous responder so that the caller can put it back afterwards.
    return std::exchange(printDialogResponder(), std::move(responder));
}

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ppViewer1"));
    setFrameShape(QFrame::NoFrame);
    // The page box keeps the keyboard; the viewer is driven through it.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kLineIncrement);
    horizontalScrollBar()->setSingleStep(kLineIncrement);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::SetReport(reportengine::ScreenDevice* report)
{
    report_ = report;
    // The index goes to -1 before the scroll bars are updated, so that no page of the new report
    // is measured and both ranges drop to 0.
    page_ = -1;
    updateScrollBars();
    setStatus(QString());
    viewport()->update();
}

int ReportViewer::PageCount() const
{
    return report_ && report_->generated() ? report_->pageCount() : 0;
}

void ReportViewer::Generate(const std::function<void(int page)>& progress)
{
    if (!report_)
        return;
    setStatus(tr("Gerando o relatório..."));
    report_->generate(progress);
    page_ = -1;
    if (report_->pageCount() > 0)
        showPage(0);
    else
        setStatus(tr("O relatório não tem páginas."));
}

void ReportViewer::showPage(int index)
{
    const int count = PageCount();
    if (count == 0)
        return;
    // Every page request reports the page shown, also when it stays the same
    // (a page number beyond the last one shows the last page).
    page_ = std::clamp(index, 0, count - 1);
    // The ranges must fit the new page, whose paper may differ in size, before the view returns to
    // its top.
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    updateStatus();
    emit PageChange();
}

void ReportViewer::FirstPage()
{
    showPage(0);
}

void ReportViewer::PriorPage()
{
    // On the first page this asks for -1, which showPage clamps back to 0, so the first page stays
    // in view.
    showPage(page_ - 1);
}

void ReportViewer::NextPage()
{
    showPage(page_ + 1);
}

void ReportViewer::LastPage()
{
    showPage(PageCount() - 1);
}

void ReportViewer::GotoPage(int pageNo)
{
    showPage(pageNo - 1);
}

void ReportViewer::SetZoomSetting(ZoomSetting setting)
{
    zoom_ = setting;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::SetZoomPercentage(int percentage)
{
    percentage_ = std::clamp(percentage, 1, 1000);
    zoom_ = ZoomSetting::Percentage;
    updateScrollBars();
    viewport()->update();
}

double ReportViewer::screenDpi() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96.0;
}

double ReportViewer::PixelsPerMillimetre() const
{
    const double real = screenDpi() / 25.4;
    // A page index of 0 or more is set only in showPage once the report has pages, so past this
    // test report_ is not null.
    if (zoom_ == ZoomSetting::Percentage || page_ < 0)
        return real * percentage_ / 100.0;
    const QSizeF paper = report_->paperSize(page_);
    const QSize room = viewport()->size() - QSize(2 * kDeadSpace, 2 * kDeadSpace);
    // For A4 paper, 210 by 297 mm, in a viewport of 900 by 654 pixels, the room is 840 by 594. The
    // width gives 4 pixels per millimetre and the height 2; page width uses 4, whole page the
    // smaller 2.
    const double byWidth = room.width() / paper.width();
    const double perMm = zoom_ == ZoomSetting::WholePage ? std::min(byWidth, room.height() / paper.height()) : byWidth;
    // However small the window, the page stays a visible size.
    return std::max(perMm, real * 0.05);
}

QSize ReportViewer::pageSizeInPixels() const
{
    if (page_ < 0)
        return {};
    const QSizeF paper = report_->paperSize(page_);
    const double perMm = PixelsPerMillimetre();
    return {qRound(paper.width() * perMm), qRound(paper.height() * perMm)};
}

void ReportViewer::updateScrollBars()
{
    const QSize page = pageSizeInPixels();
    // Without a page the content is empty, dead space included, so nothing scrolls.
    const QSize content = page.isEmpty() ? QSize() : page + QSize(2 * kDeadSpace, 2 * kDeadSpace);
    const QSize view = viewport()->size();
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setPageStep(view.width());
    // The range covers only what does not fit: a page 1188 pixels high makes a content of 1248,
    // and in a view of 654 the bar runs from 0 to 594.
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Two of the zoom settings follow the viewport, so a new window size changes the page size and
    // with it the scroll ranges.
    updateScrollBars();
}

void ReportViewer::changeEvent(QEvent* event)
{
    // The status is stored already translated, so a language change has to build it again.
    if (event->type() == QEvent::LanguageChange && page_ >= 0)
        updateStatus();
    QAbstractScrollArea::changeEvent(event);
}

void ReportViewer::setStatus(const QString& status)
{
    // An unchanged text raises no signal.
    if (status == status_)
        return;
    status_ = status;
    emit StatusChange();
}

void ReportViewer::updateStatus()
{
    setStatus(tr("Página %1 de %2").arg(AbsolutePageNo()).arg(PageCount()));
}

void ReportViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (page_ < 0)
        return;
    const QSize page = pageSizeInPixels();
    const QSize view = viewport()->size();
    const int contentWidth = page.width() + 2 * kDeadSpace;
    // A page that fits with its margins is centred; a wider one starts at the dead space and moves
    // left as the bar moves right.
    const int x = contentWidth <= view.width() ? (view.width() - page.width()) / 2
                                                : kDeadSpace - horizontalScrollBar()->value();
    const int y = kDeadSpace - verticalScrollBar()->value();
    const QRect paper(QPoint(x, y), page);
    painter.fillRect(paper.translated(3, 3), palette().color(QPalette::Shadow));
    try {
        const double ratio = devicePixelRatioF();
        // The device takes dots per inch, hence the 25.4. At 4 pixels per millimetre that is
        // 101.6, and on a screen with ratio 2 it becomes 203.2; setting the ratio on the picture
        // then brings it back to the size of the paper rectangle.
        QImage picture = report_->pagePicture(page_, PixelsPerMillimetre() * 25.4 * ratio);
        picture.setDevicePixelRatio(ratio);
        painter.drawImage(paper.topLeft(), picture);
    } catch (const std::exception& error) {
        // Nothing may leave a paint event: the page shows why it is blank.
        painter.fillRect(paper, Qt::white);
        painter.setPen(Qt::red);
        const auto* own = dynamic_cast<const Exception*>(&error);
        painter.drawText(paper.adjusted(10, 10, -10, -10), Qt::TextWordWrap,
                         own ? own->message() : QString::fromLocal8Bit(error.what()));
    }
}

void ReportViewer::Print()
{
    if (!report_)
        return;
    // Comes first because the dialog needs the page count for its range.
    report_->generate();
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The printer is kept between calls with its settings, but a page range chosen last time must
    // not carry over to this one.
    printer_->setPrintRange(QPrinter::AllPages);
    const PrintDialogResponder& responder = printDialogResponder();
    const bool accepted = responder ? responder(*printer_, report_->pageCount(), this)
                                    : showPrintDialog(*printer_, report_->pageCount(), this);
    if (!accepted)
        return;
    setStatus(tr("Imprimindo..."));
    report_->print(*printer_);
    updateStatus();
}
