/*
 * Forwards the canvas operations to a borrowed QPainter, which holds the whole drawing state:
 * transformation, clip, pen and font. The canvas keeps only a reference, so the painter must
 * outlive it and stay active on its device, which also supplies the resolution.
 */
#include "PageCanvas.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>

namespace reportengine {

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {}

double PainterCanvas::dpiX() const
{
    return painter_.device()->logicalDpiX();
}

double PainterCanvas::dpiY() const
{
    return painter_.device()->logicalDpiY();
}

const QPaintDevice* PainterCanvas::fontDevice() const
{
    return painter_.device();
}

void PainterCanvas::save()
{
    painter_.save();
}

void PainterCanvas::restore()
{
    painter_.restore();
}

void PainterCanvas::translate(QPointF offset)
{
    painter_.translate(offset);
}

void PainterCanvas::rotate(double degrees)
{
    painter_.rotate(degrees);
}

void PainterCanvas::clipRect(const QRectF& rect)
{
    // Replaces the current clip instead of intersecting with it; a save before and a restore after
    // bring the former one back.
    painter_.setClipRect(rect);
}

void PainterCanvas::setLineWidth(double width)
{
    // QPainter treats a width of 0 as a one-pixel line whatever the scale, not as no line.
    painter_.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

void PainterCanvas::strokeLine(QPointF from, QPointF to)
{
    painter_.drawLine(QLineF(from, to));
}

void PainterCanvas::strokeRect(const QRectF& rect)
{
    // drawRect, like drawPath below, also fills with the painter's brush. No brush is set here, so
    // the painter must come without one for outlines only.
    painter_.drawRect(rect);
}

void PainterCanvas::strokePath(const QPainterPath& path)
{
    painter_.drawPath(path);
}

void PainterCanvas::drawGlyphs(QPointF origin, const QRawFont& font, const QList<quint32>& glyphs,
                               const QList<QPointF>& positions, const QString&, bool underline)
{
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(underline);
    painter_.drawGlyphRun(origin, run);
}

void PainterCanvas::drawText(QPointF origin, const QString& text, const QFont& font)
{
    // Asks the painter instead of remembering the last font, since restore can bring back an
    // earlier one.
    if (painter_.font() != font)
        painter_.setFont(font);
    painter_.drawText(origin, text);
}

} // namespace reportengine
