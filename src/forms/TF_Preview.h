#pragma once
// The report preview window, "Visualização": a report on screen page by page,
// with the page navigation buttons and the page-number box, a zoom list,
// printing and a status line.
//
//   Execute(report)    shows the window modal; returns when it closes
//   first focus of the page box (the window opens with it) generates the
//                      report into the viewer, once per showing
//   page box           shows the viewer's page after every page change; Enter
//                      or leaving it jumps to the typed page; the arrows,
//                      Page Up/Down, Home and End scroll the page (Page Down
//                      at the bottom turns to the next page's top, Page Up at
//                      the top to the previous page's bottom), Ctrl+Home and
//                      Ctrl+End go to the first and last page
//   zoom list          page width, whole page or a percentage; the focus then
//                      goes back to the page box
//   pop-up menu        Ctrl+P print, Ctrl+G page box, Ctrl+Z zoom list, Esc close
//
// The window opens maximised and, restored, centred over the screen (or over
// a shown window that owns it). While the report is laid out the wait cursor
// shows and the status line tells the page being laid out, the window
// painted meanwhile. It keeps the user's zoom, whether it was maximised and
// its restored size for the next showing (UserSettings.h).
//
// The caller owns the report and the window.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class ReportViewer;
class SpeedButton;
class TNumEdit;

namespace reportengine {
class ScreenDevice;
}

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // The zoom list's items, in order (source texts).
    static const char* const kZoomItems[9];

    void Execute(reportengine::ScreenDevice& Report);

    // The report has been generated into the viewer during this showing.
    bool IsExecuted() const { return Executed && !generating_; }

    QFrame* ToolBar1 = nullptr;
    SpeedButton* B_Sair = nullptr;
    SpeedButton* B_Imprime = nullptr;
    QWidget* ToolButton7 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    SpeedButton* SpeedButton3 = nullptr;
    SpeedButton* SpeedButton4 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    SpeedButton* SpeedButton5 = nullptr;
    SpeedButton* SpeedButton6 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    ReportViewer* ppViewer1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

    // Where the window state and zoom are kept between showings.
    static constexpr const char* kSettingsGroup = "Preview";

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void fitPageBox();
    void fitZoomList();
    void applyZoom(int index);
    void restoreWindowState();
    void rememberWindowState();

    bool Executed = false;
    bool generating_ = false;
    bool closeAfterGenerating_ = false;
};

// The window of the running preview, if any.
extern QPointer<TF_Preview> F_Preview;
