// A test-only program that shows the preview window and the numeric edit, to
// look at them on a real display (or under Xvfb):
//   preview_showcase preview [width|whole] [seconds]   the preview of a made-up
//                                                      300-lot notice at that zoom
//   preview_showcase numedit [seconds]                 numeric edits: one focused,
//                                                      one unfocused, one disabled
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTimer>

#include "AnteMortemReports.h"
#include "AnteMortemRows.h"
#include "ScreenDevice.h"
#include "data/FormatSettings.h"
#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    moduleFormatSettings().numberLocale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    const QStringList args = app.arguments();
    const QString scene = args.value(1, QStringLiteral("preview"));
    if (scene == QLatin1String("numedit")) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("TNumEdit"));
        auto* form = new QFormLayout(&window);
        auto* focused = new TNumEdit(&window);
        auto* unfocused = new TNumEdit(&window);
        auto* disabled = new TNumEdit(&window);
        focused->SetValue(1234.5);
        unfocused->SetValue(1234567.891);
        disabled->SetValue(-98765.4);
        disabled->setEnabled(false);
        form->addRow(QStringLiteral("Com o foco (1234,5):"), focused);
        form->addRow(QStringLiteral("Sem o foco (1234567,891):"), unfocused);
        form->addRow(QStringLiteral("Desabilitado (-98765,4):"), disabled);
        window.resize(360, 120);
        window.show();
        window.activateWindow();
        focused->setFocus();
        QTimer::singleShot(args.value(2, QStringLiteral("5")).toInt() * 1000, &app, &QApplication::quit);
        return app.exec();
    }
    const auto rows = antemortem::fixture::makeRows(antemortem::fixture::syntheticLots(300));
    reportengine::TableDataSource verso({QStringLiteral("1")});
    verso.addRow({1.0});
    const auto front = antemortem::frontReport(rows, true);
    const auto back = antemortem::backReport(verso);
    reportengine::ScreenDevice device({front.get(), back.get()});
    TF_Preview preview;
    if (args.value(2) == QLatin1String("whole"))
        QTimer::singleShot(300, &preview, [&preview] { preview.AdrockComboBox1->setCurrentIndex(1); });
    QTimer::singleShot(args.value(3, QStringLiteral("5")).toInt() * 1000, &preview, &QDialog::close);
    preview.Execute(device);
    return 0;
}
