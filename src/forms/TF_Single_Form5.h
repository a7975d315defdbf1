#pragma once
// Base of the module's single-window screens: the root's tool bar with the
// close button "&Sair", Escape as the closing shortcut (through the form's
// pop-up menu, so a descendant's own B_SairClick runs), Alt+S, and the Enter
// rule (next control; next grid column; line break in a memo).
//
// A descendant overrides the handlers it needs and calls the base's first.
// Creation work goes into the descendant's constructor and clean-up into its
// destructor: they run after the base's FormCreate and before its FormDestroy.
#include <QMenu>

#include "KeyPreview.h"
#include "TF_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    virtual void B_SairClick(QObject* Sender);  // closes the window
    virtual void Sair1Click(QObject* Sender);   // clicks B_Sair
    virtual void FormShow(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

protected:
    // Lets pending events run so the screen is repainted before the window is built.
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);

    void showEvent(QShowEvent* event) override;
};
