#pragma once
// The fonts of one report: each distinct font style once, its family
// mapped to an installed metric-compatible one (Arial to Liberation Sans, ...),
// with its metrics. Used on the GUI thread only, as Qt's fonts are.
#include <QFont>
#include <QString>
#include <memory>
#include <vector>

#include "ReportLayout.h"
#include "TextMetrics.h"

namespace reportengine {

class FontCatalog {
public:
    FontCatalog();
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The identifier of a font style, registering it on first use.
    int add(const FontStyle& style);
    // The font to set on a painter of any device (sizes in points).
    const QFont& font(int id) const { return entries_[static_cast<size_t>(id)]->font; }
    const TextMetrics& metrics(int id) const { return entries_[static_cast<size_t>(id)]->metrics; }

    // The installed family used for a family a layout names.
    static QString substituteFamily(const QString& family);

private:
    struct Entry {
        FontStyle style;
        QFont font;
        TextMetrics metrics;
    };
    // Fonts and their metrics are made once per process and shared by every
    // report: loading a face and its glyph metrics is the costly part.
    static std::shared_ptr<const Entry> shared(const FontStyle& style);
    std::vector<std::shared_ptr<const Entry>> entries_;
};

} // namespace reportengine
