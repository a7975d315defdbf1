// A test-only program that shows the framework's windows with sample
// content, to look at them on a real display (or under Xvfb):
//   forms_showcase report [language] [seconds]   a report filter window
//   forms_showcase single [seconds]              a single-window screen
//   forms_showcase lookup [seconds] [text]       the lookup dialog over sample companies
//   forms_showcase export [seconds] [path] [pdf|save|browse]
//                                                the export dialog over the sample companies, with
//                                                the path typed, then "PDF" chosen (its list open),
//                                                "&Salvar" pressed, or the save dialog open
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

#include "datalayer/Database.h"
#include "forms/FieldExit.h"
#include "datalayer/Query.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_RelatorioExportar.h"
#include "forms/TF_Single_Form5.h"
#include "i18n/LanguageDispatcher.h"
#include "lookup/TF_PesquisaGlobal5.h"

namespace {

// A filter window filled with fixed sample controls that are connected to nothing. Each control
// gets the client area as parent, which owns and deletes it.
class SampleReport : public TF_Print_Form5 {
public:
    SampleReport()
    {
        setFixedSize(531, 209);
        auto* grid = new QGridLayout(ClientArea());
        auto* empresa = new QLineEdit(QStringLiteral("1"), ClientArea());
        empresa->setAlignment(Qt::AlignRight);
        empresa->setFixedWidth(60);
        auto* button = new QToolButton(ClientArea());
        button->setText(QStringLiteral("..."));
        button->setAutoRaise(true);
        auto* nome = new QLabel(QStringLiteral("FRIGORÍFICO MODELO LTDA"), ClientArea());
        QFont bold = nome->font();
        bold.setBold(true);
        nome->setFont(bold);
        nome->setStyleSheet(QStringLiteral("color: navy"));
        auto* data = new QDateEdit(QDate::currentDate(), ClientArea());
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Radio buttons with the same parent exclude each other without a button group, so
        // choosing the second one clears this one.
        auto* lote = new QRadioButton(QStringLiteral("Número do Lote"), ClientArea());
        lote->setChecked(true);
        auto* sequencia = new QRadioButton(QStringLiteral("Sequência de Abate"), ClientArea());
        auto* tempo = new QCheckBox(QStringLiteral("Ocultar Tempo de Viagem"), ClientArea());
        grid->addWidget(new QLabel(QStringLiteral("Empresa"), ClientArea()), 0, 0, Qt::AlignRight);
        grid->addWidget(empresa, 0, 1);
        grid->addWidget(button, 0, 2);
        grid->addWidget(nome, 0, 3, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Data Abate"), ClientArea()), 1, 0, Qt::AlignRight);
        grid->addWidget(data, 1, 1, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Ordenar por"), ClientArea()), 2, 0, Qt::AlignRight);
        grid->addWidget(lote, 2, 1, 1, 3);
        grid->addWidget(sequencia, 2, 4);
        grid->addWidget(tempo, 3, 1, 1, 4);
        // Column 4 takes the spare width, so the labels and short fields to the left keep their
        // natural size.
        grid->setColumnStretch(4, 1);
        // The override below is not reached from the base constructor, so the fixed title has to
        // be set from here.
        retranslateUi();
    }

protected:
    void retranslateUi() override
    {
        TF_Print_Form5::retranslateUi();
        setWindowTitle(QStringLiteral("Relatório Ante Mortem"));
    }
};

// Builds the companies table in memory and registers it under the alias the queries name. An
// in-memory SQLite database lasts as long as its connection, so "showcase" is left open when the
// local handle goes. The caller must keep the returned object for as long as it runs queries.
std::unique_ptr<TDatabase> sampleDatabase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("showcase"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE Empresa (Codigo_Empresa INTEGER, Razao_Social TEXT)"));
    const char* names[] = {"FRIGORÍFICO MODELO LTDA", "FRIGORÍFICO MODELO - FILIAL GOIÁS", "Carnes D'Oeste S.A.",
                           "Abatedouro São João", "Frigorífico Beta Ltda", "COOPERATIVA DOS PECUARISTAS"};
    int code = 1;
    for (const char* name : names) {
        // Bound values need no quoting, so the apostrophe in "Carnes D'Oeste S.A." goes in as it
        // is. The codes run from 1 to 6 in the order of the list.
        q.prepare(QStringLiteral("INSERT INTO Empresa VALUES (?, ?)"));
        q.addBindValue(code++);
        q.addBindValue(QString::fromUtf8(name));
        q.exec();
    }
    auto database = std::make_unique<TDatabase>();
    database->SetDatabaseName(QStringLiteral("Data_Base"));
    database->SetHandle(DbEngine::instance().registerConnection(QStringLiteral("showcase"), SqlDialect::SQLite));
    return database;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt has already taken out its own options, such as -platform, so the positions counted below
    // hold even when one is given.
    const QStringList args = app.arguments();
    const QString what = args.value(1, QStringLiteral("report"));
    // The report form has the language before the seconds, so "report 3 10" runs 10 seconds in
    // English, while "lookup 10 beta" has the seconds second. Left out, the time is 4 seconds; a
    // word that is not a number gives 0 and the program ends at once.
    const int seconds = args.value(what == QLatin1String("report") ? 3 : 2, QStringLiteral("4")).toInt();
    // Started before any window opens, so it covers each of the modes. Timers also fire inside a
    // modal dialog's own loop; that dialog is closed first so that its loop can end, and then the
    // application is told to exit.
    QTimer::singleShot(seconds * 1000, &app, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QApplication::exit(0);
    });

    LanguageDispatcher dispatcher;
    if (what == QLatin1String("report")) {
        // The language is set before the form is made, so the form starts in it.
        dispatcher.SetActiveLanguage(args.value(2, QStringLiteral("1")).toInt());
        SampleReport form;
        form.show();
        return app.exec();
    }
    if (what == QLatin1String("single")) {
        TF_Single_Form5 form;
        auto* memo = new QPlainTextEdit(QStringLiteral("Observações"), form.ClientArea());
        (new QGridLayout(form.ClientArea()))->addWidget(memo);
        form.show();
        return app.exec();
    }
    // Shared by the export and lookup modes, and declared ahead of their queries and dialogs so
    // that it is destroyed after them.
    auto database = sampleDatabase();
    if (what == QLatin1String("export")) {
        TQuery empresas;
        empresas.SetDatabaseName(QStringLiteral("Data_Base"));
        empresas.SetSQL(QStringLiteral("SELECT Codigo_Empresa, Razao_Social FROM Empresa"));
        empresas.Open();
        TF_RelatorioExportar dialog;
        // The dialog gets just a pointer to the open query, which is declared first and so
        // outlives it.
        dialog.Q_Registro = &empresas;
        dialog.caminho->setText(args.value(3));
        dialog.show();
        const QString step = args.value(4);
        // Half a second lets the window appear before the step acts on it. The lambda refers to
        // local variables, which is sound because exec() below does not return while the timer can
        // still fire. An unknown or empty step leaves the dialog as it is.
        QTimer::singleShot(500, [&] {
            if (step == QLatin1String("pdf")) {
                dialog.cxComboFormaExportar->setCurrentIndex(1);
                dialog.cxComboFormaExportar->showPopup();
            } else if (step == QLatin1String("save")) {
                dialog.B_Localiza->click();
            } else if (step == QLatin1String("browse")) {
                // The click opens the save dialog and stays in this callback until that closes, at
                // the latest when the exit timer closes it.
                dialog.b_arquivo->click();
            }
        });
        return app.exec();
    }
    TF_PesquisaGlobal5 lookup;
    // A zero delay runs this as soon as the event loop starts. The search text has to be in place
    // before Open is called; with no argument it is empty.
    QTimer::singleShot(0, [&] {
        lookup.Word_Search->setText(args.value(3));
        lookup.Open(QStringLiteral("SELECT Codigo_Empresa \"Código\",Razao_Social \"Razão Social\" from Empresa"), 1, 2, 1,
                    pgWordSearch, {});
    });
    return app.exec();
}
