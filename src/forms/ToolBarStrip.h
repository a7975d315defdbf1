#pragma once
// The white tool bar strip at the head of the framework's windows:
//
//   Panel_ToolBar (white, 37 high)
//     Panel_TopToolBar (5-pixel white top margin)
//     ToolBar1 (the buttons, left to right; Panel_Separator_1 first if asked)
//     Bevel_Panel (a line along the bottom)
//
// Buttons are described by static tables of ToolButtonInfo; their captions
// and hints are source texts that retranslate() looks up in a translation
// context (or shows as written when the form has none).
#include <QFrame>
#include <vector>

#include "SpeedButton.h"

struct ToolButtonInfo {
    const char* name;    // the button's object name
    const char* caption; // source text with its Alt accelerator
    const char* hint;
    const char* glyph;   // resource path, or nullptr
    bool visible;
};

class ToolBarStrip : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 37;

    struct Options {
        const char* toolBarName = "ToolBar1";
        QSize buttonSize = SpeedButton::kSize;
        bool leadingSeparator = true; // Panel_Separator_1, a 1-pixel spacer
    };

    ToolBarStrip(QWidget* form, Options options);

    QFrame* TopMargin() const { return topMargin_; }
    QWidget* ToolBar() const { return toolBar_; }
    QFrame* Bevel() const { return bevel_; }
    QWidget* Separator() const { return separator_; }

    // `info` must outlive the strip (the tables are static data).
    SpeedButton* addButton(const ToolButtonInfo& info);
    QWidget* addDivider(const char* name, int width);

    // Captions and hints of every added button, translated in `context`
    // (nullptr: the source texts as written).
    void retranslate(const char* context);

private:
    struct Entry {
        SpeedButton* button;
        const ToolButtonInfo* info;
    };
    QSize buttonSize_;
    QFrame* topMargin_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QFrame* bevel_ = nullptr;
    QWidget* separator_ = nullptr;
    std::vector<Entry> buttons_;
};
