#pragma once
// What a page is painted on: the few operations the page renderer uses, in
// device pixels with y running down from the paper's top-left corner. Lines
// are black, with square caps and mitred joins; glyphs are black.
//
// PainterCanvas paints on any QPainter (printer, image, screen); PdfCanvas
// (PdfCanvas.h) writes the page straight into a PDF document.
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace reportengine {

class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // The device's resolution, and a paint device of that resolution for
    // fonts (glyph tables drawn on this canvas come from fonts made for it).
    virtual double dpiX() const = 0;
    virtual double dpiY() const = 0;
    virtual const QPaintDevice* fontDevice() const = 0;

    // The transformation, the clip and the line width are saved and restored together.
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(QPointF offset) = 0;
    virtual void rotate(double degrees) = 0;
    virtual void clipRect(const QRectF& rect) = 0;

    virtual void setLineWidth(double width) = 0;
    virtual void strokeLine(QPointF from, QPointF to) = 0;
    virtual void strokeRect(const QRectF& rect) = 0;
    // A path of straight segments (moveTo and lineTo only), stroked once.
    virtual void strokePath(const QPainterPath& path) = 0;

    // Glyphs of a font at positions relative to the origin; text holds the
    // character each glyph stands for (one per glyph), for text extraction.
    virtual void drawGlyphs(QPointF origin, const QRawFont& font, const QList<quint32>& glyphs,
                            const QList<QPointF>& positions, const QString& text, bool underline) = 0;
    // A text shaped with the font (any script), its baseline starting at the origin.
    virtual void drawText(QPointF origin, const QString& text, const QFont& font) = 0;
};

// Paints through a QPainter that is already active on its device.
class PainterCanvas final : public PageCanvas {
public:
    explicit PainterCanvas(QPainter& painter);

    double dpiX() const override;
    double dpiY() const override;
    const QPaintDevice* fontDevice() const override;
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
    QPainter& painter_;
};

} // namespace reportengine
