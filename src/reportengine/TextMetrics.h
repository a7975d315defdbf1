#pragma once
// Text measurement in one font, in millimetres, at a fixed high resolution so
// that line breaks and alignment come out the same on every device.
//
// Texts of Latin letters (the usual case) are measured and drawn glyph by
// glyph from a table taken from the font once: no shaping, no ligatures, no
// kerning, as the form was designed. Any other text goes through Qt's full
// text layout, measured and drawn alike.
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPaintDevice>
#include <QRawFont>
#include <QString>
#include <array>
#include <vector>

namespace reportengine {

// An A4 paint device that only answers metric questions, at kReferenceDpi
// unless given another resolution.
class ReferenceDevice final : public QPaintDevice {
public:
    static constexpr int kReferenceDpi = 1200;
    explicit ReferenceDevice(int dpi = kReferenceDpi) : dpi_(dpi) {}
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int dpi_;
};

// One line of a text as laid out: its characters and its width.
struct TextLine {
    QString text;
    double width = 0.0; // mm
    bool direct = false; // drawn from the glyph table (see TextMetrics::glyphs)
};

class TextMetrics {
public:
    TextMetrics(const QFont& font, const ReferenceDevice& device);

    double ascent() const { return ascent_; }
    double lineSpacing() const { return lineSpacing_; }
    double advance(const QString& text) const;
    // Breaks a text into lines no wider than the width, at blanks where
    // possible and inside a word only when the word alone is too wide. Line
    // breaks in the text (LF, CR LF, CR) are kept.
    void breakLines(const QString& text, double width, std::vector<TextLine>& lines) const;
    int lineCount(const QString& text, double width) const;
    // A single line of text, unbroken.
    TextLine singleLine(const QString& text) const;
    // The characters of a single line starting at x that lie wholly between
    // left and right, as a line of their own; *start receives where it starts.
    TextLine clippedLine(const TextLine& line, double x, double left, double right, double* start) const;

    // For a line laid out directly: its glyphs and their x offsets in mm.
    void glyphs(const QString& text, QList<quint32>& indexes, QList<double>& offsets) const;

private:
    static constexpr char16_t kTableSize = 0x300; // Latin-1, Latin Extended-A and -B, spacing modifiers
    bool direct(const QString& text) const;
    bool known(char16_t c) const; // fills the glyph table entry on first use
    double directAdvance(const QString& text, qsizetype from, qsizetype to) const;
    template <typename Sink>
    void breakDirect(const QString& text, double width, Sink&& addLine) const;
    void breakShaped(const QString& text, double width, std::vector<TextLine>& lines) const;

    const ReferenceDevice& device_;
    QFont font_;
    QFontMetricsF metrics_;
    double ascent_;
    double lineSpacing_;
    QRawFont raw_;
    // Filled as characters are met: loading every glyph up front costs more
    // than a whole report uses.
    static constexpr quint32 kUnknown = 0xffffffff;
    mutable std::array<quint32, kTableSize> glyph_;
    mutable std::array<double, kTableSize> advance_{};
};

} // namespace reportengine
