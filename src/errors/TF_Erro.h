#pragma once
// The module's exception message dialog and its application-wide exception
// handler. One instance, F_Erro, lives from the module's start to LibExit;
// Translate is the handler every guarded event handler of the module reports
// to once the host has handed over its connection.
//
// Translate, for a message without the marker "CTB_ONLINE" (exact case):
// keeps the message as the technical text, asks the host database's
// zariz.pkg_erro.mensagem_erro for the text the user reads, puts it into the
// memo and shows the dialog modally. For a message with the marker: has the
// host database record the accounting inconsistencies, shows them in the
// inconsistency list when there are any, and always releases the list and
// clears the recorded inconsistencies afterwards; the dialog does not appear.
//
// Translate catches nothing: a failure inside it leaves it as a new
// exception (the application object shows that one with a plain message
// box). Passwords never reach the technical text, the memo, the clipboard,
// the database function or an error leaving the handler.
#include <QDialog>
#include <QString>

class Exception;
class QLabel;
class QMenu;
class QPlainTextEdit;
class SpeedButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    // The marker of a failed on-line accounting check.
    static constexpr const char* kMarcaContabilizacao = "CTB_ONLINE";

    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    SpeedButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    void Translate(QObject* Sender, const Exception& E);
    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The text "Copiar informações técnicas" puts on the clipboard.
    QString InformacoesTecnicas() const;

    void setVisible(bool visible) override;

private:
    void mostrarMensagem(const QString& mensagemTecnica);
    void processarInconsistencias();

    // The message of the last exception shown (passwords hidden).
    QString sMensagemTecnica;
};

// The module-wide reference to the exception message dialog.
extern TF_Erro* F_Erro;
