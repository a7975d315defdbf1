// A test-only program that shows the error windows over a demo host
// database, to look at them on a real display (or under Xvfb):
//   errors_showcase erro [seconds]    the message dialog for a database error
//   errors_showcase lista [seconds]   the accounting inconsistency list
//   errors_showcase pdf PATH          the list's printout as a PDF file
#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include "data/DataModuleLibrary.h"
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "errors/TF_Erro.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "platform/Application.h"
#include "Report.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("erro");
    const QString argument = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir folder;
    hostdb::DemoOptions options;
    options.days = 1;
    options.lotsPerDay = 5;
    options.inconsistencies = 14;
    hostdb::DemoData::generate(folder.path(), options);
    hostdb::HostDatabase::open(folder.path(), QStringLiteral("showcase"));
    hDBIDb handle = hostdb::HostDatabase::openHandle(folder.path(), QStringLiteral("showcase-handle"));

    TDataModule_Library dataModule(nullptr, folder.path());
    DataModule_Library = &dataModule;
    dataModule.Database1->SetHandle(handle);
    dataModule.SetEmpresa(1);

    TF_Erro erro;
    F_Erro = &erro;
    platform::Application::instance().setOnException(
        [](const std::exception& e) { F_Erro->Translate(nullptr, dynamic_cast<const Exception&>(e)); });

    if (mode == QLatin1String("pdf")) {
        platform::Application::instance().guard([&] {
            // The list reads what the database recorded of the accounting check.
            QSqlQuery record(QSqlDatabase::database(QStringLiteral("showcase")));
            record.exec(QStringLiteral("select \"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()"));
            TF_ProcessarContabilizacaoInconsistencia lista;
            lista.Relatorio()->exportPdf(argument);
        });
    } else {
        const int seconds = argument.isEmpty() ? 5 : argument.toInt();
        QTimer::singleShot(seconds * 1000, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        platform::Application::instance().guard([&] {
            if (mode == QLatin1String("lista"))
                throw EDatabaseError(QStringLiteral("ORA-20001: CTB_ONLINE - a contabilização on-line encontrou inconsistências"));
            throw EDatabaseError(QStringLiteral("UNIQUE constraint failed: LOTE_ABATE.NUMERO_LOTE"));
        });
    }
    platform::Application::instance().setOnException({});
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    dataModule.Database1->SetHandle(nullptr);
    hostdb::HostDatabase::closeHandle(handle);
    return 0;
}
