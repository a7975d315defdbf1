#pragma once
// The fonts of one report: each distinct font specification once, its family
// mapped to an installed metric-compatible one (Arial to Liberation Sans, ...),
// with metrics taken at a fixed high resolution so that line breaks and
// alignment come out the same on every device.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QString>
#include <memory>
#include <vector>

#include "ReportLayout.h"

namespace reportengine {

// A paint device that only answers metric questions, at kReferenceDpi.
class ReferenceDevice final : public QPaintDevice {
public:
    static constexpr int kReferenceDpi = 1200;
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override;
};

// One line of a wrapped text: a part of the text and its width.
struct TextLine {
    QString text;
    double width = 0.0; // mm
};

// Measures texts in one font, in millimetres.
class TextMetrics {
public:
    TextMetrics(const QFont& font, const ReferenceDevice& device);

    double ascent() const { return ascent_; }
    double lineSpacing() const { return lineSpacing_; }
    double advance(const QString& text) const;
    // Breaks a text into lines no wider than the width, at word boundaries
    // where possible and anywhere else when a word is too long. Line breaks
    // in the text (LF, CR LF) are kept.
    void breakLines(const QString& text, double width, std::vector<TextLine>& lines) const;
    int lineCount(const QString& text, double width) const;

private:
    const ReferenceDevice& device_;
    QFont font_;
    QFontMetricsF metrics_;
    double ascent_;
    double lineSpacing_;
};

class FontCatalog {
public:
    FontCatalog();
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The identifier of a font specification, registering it on first use.
    int add(const FontSpec& spec);
    // The font to set on a painter of any device (sizes in points).
    const QFont& font(int id) const { return entries_[static_cast<size_t>(id)]->font; }
    const TextMetrics& metrics(int id) const { return entries_[static_cast<size_t>(id)]->metrics; }

    // The installed family used for a family a layout names.
    static QString substituteFamily(const QString& family);

private:
    struct Entry {
        FontSpec spec;
        QFont font;
        TextMetrics metrics;
    };
    ReferenceDevice device_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace reportengine
