#pragma once
// The bare root of the module's single-window screens: the window settings
// and the white tool bar strip on top, nothing else. Descendants put their
// controls into ClientArea(), below the strip.
#include <QDialog>

#include "ToolBarStrip.h"

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    // The area below the tool bar strip, for the descendant's controls.
    QWidget* ClientArea() const { return clientArea_; }

    ToolBarStrip* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;

    void setVisible(bool visible) override;

protected:
    // A plain window: Escape does not close it (a dialog's own Escape
    // handling is switched off; a descendant binds a closing shortcut).
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* clientArea_ = nullptr;
    bool placed_ = false;
};
