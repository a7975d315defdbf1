#pragma once
// The framework's tool bar button: flat (a frame only under the mouse or
// while pressed), a glyph above a bold navy caption with its Alt accelerator,
// the hint shown as a tool tip, and never taking the keyboard focus, so that
// clicking it leaves the focus where it was.
#include <QToolButton>

class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr QSize kSize{65, 26};
    static constexpr QSize kGlyphSize{13, 13};

    SpeedButton(const QString& name, QWidget* parent, QSize size = kSize);

    void setGlyph(const QString& resourcePath);

protected:
    void paintEvent(QPaintEvent* event) override;
};
