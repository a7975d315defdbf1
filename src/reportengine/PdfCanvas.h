#pragma once
// A page of a PdfDocument as a canvas: the page's content stream, built in
// device pixels of the given resolution (y down) and mapped to the page's
// points once, at its start. Lines, rectangles and paths are written as PDF
// path operators; glyphs as the font's glyph numbers, each at its place;
// other texts are shaped by Qt and written the same way.
#include <QByteArray>
#include <string>
#include <vector>

#include "PageCanvas.h"
#include "TextMetrics.h"

namespace reportengine {

class PdfDocument;

class PdfCanvas final : public PageCanvas {
public:
    // Starts a page of pageHeight points at resolution dpi.
    PdfCanvas(PdfDocument& document, double pageHeight, int dpi);

    // Ends the page: its whole content stream.
    std::string finish();

    double dpiX() const override { return dpi_; }
    double dpiY() const override { return dpi_; }
    const QPaintDevice* fontDevice() const override { return &device_; }
    void save() override;
    void restore() override;
    void translate(QPointF offset) override;
    void rotate(double degrees) override;
    void clipRect(const QRectF& rect) override;
    void setLineWidth(double width) override;
    void strokeLine(QPointF from, QPointF to) override;
    void strokeRect(const QRectF& rect) override;
    void strokePath(const QPainterPath& path) override;
    void drawGlyphs(QPointF origin, const QRawFont& font, const QList<quint32>& glyphs,
                    const QList<QPointF>& positions, const QString& text, bool underline) override;
    void drawText(QPointF origin, const QString& text, const QFont& font) override;

private:
    void put(double value);
    void put(QPointF point);
    void useStrokeStyle(double width, int cap);

    PdfDocument& document_;
    int dpi_;
    ReferenceDevice device_; // answers metric questions at the canvas's resolution
    std::string content_;
    struct State {
        double lineWidth = -1.0; // as last written (-1: PDF's default)
        int cap = -1;
    };
    std::vector<State> states_{State{}};
    double lineWidth_ = 1.0; // as set by setLineWidth
};

} // namespace reportengine
