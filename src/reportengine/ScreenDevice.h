#pragma once
// The screen device of a preview: one or more reports shown as one run of
// pages (a notice's front pages, then its back page). Generating paginates
// every report once; a page picture is drawn only when asked for, at the
// resolution asked for, and the last few pictures are kept, so a report of
// thousands of pages is viewed without holding thousands of images.
#include <QImage>
#include <QSizeF>
#include <functional>
#include <list>
#include <vector>

class QPrinter;

namespace reportengine {

class Report;

class ScreenDevice {
public:
    // How many page pictures are kept.
    static constexpr int kCachedPictures = 6;

    // The reports must outlive the device.
    explicit ScreenDevice(std::vector<Report*> reports);

    // Paginates every report, telling the number of each page laid out
    // (counted over the whole run); later calls do nothing. Raises EReportError.
    void generate(const std::function<void(int page)>& progress = {});
    bool generated() const { return generated_; }

    // 0 before generate().
    int pageCount() const { return pageCount_; }
    // The paper of a page (0-based), in millimetres.
    QSizeF paperSize(int pageIndex) const;
    // A page drawn on white paper at `dpi` dots per inch. Raises EReportError
    // for a page outside the run.
    QImage pagePicture(int pageIndex, double dpi);
    int cachedPictureCount() const { return static_cast<int>(cache_.size()); }

    // Prints the pages to the printer: all of them, or the printer's page
    // range (counted from 1 over the whole run) when it has one. Raises
    // EReportError when the printer cannot start.
    void print(QPrinter& printer);

private:
    struct Location {
        Report* report;
        int page; // within the report
    };
    Location locate(int pageIndex) const;

    struct Picture {
        int page;
        double dpi;
        QImage image;
    };

    std::vector<Report*> reports_;
    std::vector<int> firstPage_; // per report: the run's index of its first page
    int pageCount_ = 0;
    bool generated_ = false;
    std::list<Picture> cache_; // most recent first
};

} // namespace reportengine
