// A test-only program that shows the earlier lookup dialogs over sample
// companies, to look at them on a real display (or under Xvfb):
//   lookup_showcase global [seconds] [text]    TF_PesquisaGlobal, searching `text` if given
//   lookup_showcase global2 [seconds] [text]   TF_PesquisaGlobal2, searching `text` if given
//   lookup_showcase global5 [seconds] [text] [companies]
//                                              TF_PesquisaGlobal5, the company lookup, searching
//                                              `text` if given, over `companies` more companies
#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include "datalayer/Database.h"
#include "datalayer/Query.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"
#include "lookup/TF_PesquisaGlobal5.h"

namespace {

// Fills an in-memory SQLite database and hands it back as the TDatabase named Data_Base. Qt keeps
// the connection under the name "showcase" after the local handle goes out of scope, and the
// tables last only as long as that connection stays open. The name given to registerConnection
// must therefore match the one given to addDatabase.
std::unique_ptr<TDatabase> sampleDatabase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("showcase"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE Empresa (Codigo_Empresa INTEGER, Razao_Social TEXT, Cidade TEXT, UF TEXT)"));
    const char* rows[][3] = {
        {"FRIGORÍFICO MODELO LTDA", "Campo Grande", "MS"},
        {"FRIGORÍFICO MODELO - FILIAL GOIÁS", "Rio Verde", "GO"},
        {"Carnes D'Oeste S.A.", "Cuiabá", "MT"},
        {"Abatedouro São João", "Araguaína", "TO"},
        {"Frigorífico Beta Ltda", "Barretos", "SP"},
        {"COOPERATIVA DOS PECUARISTAS", "Marabá", "PA"},
    };
    int code = 1;
    // Codes follow the order of the table above: these six companies get 1 to 6 and the generated
    // ones go on from 7. The values are bound by position, the code first and then the three
    // texts, in the order of the columns.
    for (const auto& row : rows) {
        q.prepare(QStringLiteral("INSERT INTO Empresa VALUES (?, ?, ?, ?)"));
        q.addBindValue(code++);
        for (const char* value : row)
            q.addBindValue(QString::fromUtf8(value));
        q.exec();
    }
    // Reading the arguments needs a living QApplication. A missing or non-numeric fourth argument
    // gives 0, so the loop below adds nothing.
    const int more = QCoreApplication::arguments().value(4).toInt();
    // One transaction around the inserts; without it SQLite would run each of them as a
    // transaction of its own, which is slow for many companies.
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO Empresa VALUES (?, ?, ?, ?)"));
    static const char* const kinds[] = {"FRIGORIFICO", "AGROPECUARIA", "FAZENDA", "TRANSPORTES", "CURTUME"};
    for (int i = 1; i <= more; ++i) {
        q.bindValue(0, code++);
        // The number is padded to six digits. With i = 7, kinds[7 % 5] is "FAZENDA" and the name
        // becomes "FAZENDA SAO JOAO 000007 LTDA", stored under code 13.
        q.bindValue(1, QStringLiteral("%1 SAO JOAO %2 LTDA").arg(QLatin1String(kinds[i % 5])).arg(i, 6, 10, QLatin1Char('0')));
        q.bindValue(2, QStringLiteral("Campo Grande"));
        q.bindValue(3, QStringLiteral("MS"));
        q.exec();
    }
    db.commit();
    auto database = std::make_unique<TDatabase>();
    database->SetDatabaseName(QStringLiteral("Data_Base"));
    database->SetHandle(DbEngine::instance().registerConnection(QStringLiteral("showcase"), SqlDialect::SQLite));
    return database;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString what = args.value(1, QStringLiteral("global"));
    // Without an argument the program runs for 4 seconds; a text that is no number counts as 0 and
    // ends it at once.
    const int seconds = args.value(2, QStringLiteral("4")).toInt();
    const QString text = args.value(3);
    // Ends the program without anyone at the display. The timer also fires inside the event loop
    // of a modal dialog, so such a dialog is closed before the application is told to exit.
    QTimer::singleShot(seconds * 1000, &app, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QApplication::exit(0);
    });

    // Made after the application, whose arguments it reads, and before the lookup, so that it
    // outlives it: locals are destroyed in reverse order.
    auto database = sampleDatabase();
    if (what == QLatin1String("global")) {
        TF_PesquisaGlobal lookup;
        lookup.Query->SetSQL(QStringLiteral(
            "SELECT Codigo_Empresa \"Código\", Razao_Social \"Razão Social\", Cidade, UF FROM Empresa\n"
            "WHERE Upper(Razao_Social) LIKE :WordSearch"));
        lookup.WordSearch = true;
        // The zero delay opens the lookup once app.exec() is running. Capturing by reference works
        // because the lookup and the text live in main until exec() returns.
        QTimer::singleShot(0, [&] {
            // The search is scheduled before Open(), since code after Open() would have to wait if
            // that call blocks while the dialog is up. The 300 ms leave the dialog time to appear
            // before the text is set and the button clicked.
            if (!text.isEmpty())
                QTimer::singleShot(300, [&] {
                    lookup.Word_Search->setText(text);
                    lookup.B_Pesquisa->click();
                });
            lookup.Open();
        });
        return app.exec();
    }
    if (what == QLatin1String("global5")) {
        TF_PesquisaGlobal5 lookup;
        QTimer::singleShot(0, [&] {
            if (!text.isEmpty())
                QTimer::singleShot(300, [&] {
                    lookup.Word_Search->setText(text);
                    lookup.B_Localiza->click();
                });
            lookup.Open(QStringLiteral("SELECT Codigo_Empresa \"Código\",Razao_Social \"Razão Social\" from Empresa"), 1, 2,
                        3, pgWordSearch, QString());
        });
        return app.exec();
    }
    // Reached for "global2" and for any other word that is neither "global" nor "global5".
    TF_PesquisaGlobal2 lookup;
    QTimer::singleShot(0, [&] {
        if (!text.isEmpty())
            QTimer::singleShot(300, [&] {
                lookup.Word_Search->setText(text);
                lookup.B_Pesquisa->click();
            });
        lookup.Open(QStringLiteral("SELECT Codigo_Empresa \"Código\", Razao_Social \"Razão Social\", Cidade, UF FROM Empresa"),
                    1, 2, 1, pgWordSearch);
    });
    return app.exec();
}
