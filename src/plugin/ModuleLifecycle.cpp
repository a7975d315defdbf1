/*
 * Takes the module through NotStarted, Started and Ended, with no way back from Ended.
 * ensureStarted checks the process and thread, creates the shared objects and marks the start
 * last, so an error on the way leaves NotStarted and the next call tries again. exit finds the
 * same objects through the table kept here.
 */
#include "ModuleLifecycle.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include "data/DataModuleLibrary.h"
#include "data/FormatSettings.h"
#include "datalayer/DateTime.h"
#include "datalayer/Exceptions.h"
#include "errors/SecretRedaction.h"
#include "errors/TF_Erro.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "platform/Application.h"
#include "services/json/DeDadosParaJSON.h"

namespace module {

namespace {

enum class State { NotStarted, Started, Ended };

State& state()
{
    static State value = State::NotStarted;
    return value;
}

// The owner widget also owns the table. QPointer turns null if the owner destroys it first, and
// exit then has nothing to free.
QPointer<SharedObjectTable>& table()
{
    static QPointer<SharedObjectTable> value;
    return value;
}

void requireHostApplication()
{
    // The cast gives null both without an application and for a plain QCoreApplication, so app is
    // valid when its thread is compared below.
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app))
        throw Exception(QStringLiteral(
            "The ante-mortem module needs the host program's QApplication, and this process has none."));
    if (QThread::currentThread() != app->thread())
        throw Exception(QStringLiteral(
            "The ante-mortem module must be called from the host program's user-interface thread."));
}

} // namespace

// Each row binds the global pointer itself, not its value, so the list can be built before the
// objects exist.
std::vector<SharedObject> moduleSharedObjects()
{
    // Creation order; LibExit frees them in the same order.
    return {
        sharedObject("F_PesquisaGlobal", F_PesquisaGlobal),
        sharedObject("F_PesquisaGlobal2", F_PesquisaGlobal2),
        sharedObject("F_PesquisaGlobal5", F_PesquisaGlobal5),
        sharedObject("F_Erro", F_Erro),
        sharedObject("DataModule_Library", DataModule_Library),
    };
}

void ModuleLifecycle::ensureStarted()
{
    if (state() == State::Started)
        return;
    if (state() == State::Ended)
        throw Exception(QStringLiteral("The ante-mortem module was ended by LibExit; load it again to use it."));
    requireHostApplication();
    // Plain message boxes (before DBSync, or while the exception dialog is
    // busy) hide passwords as the dialog does.
    platform::Application::instance().setPlainTextFilter([](const QString& text) { return errors::redactSecrets(text); });
    // The dataset-to-JSON mappings live until the module's code is unloaded.
    services::json::DeDadosParaJSON::load();

    QWidget* owner = platform::Application::instance().ownerWidget();
    auto shared = std::make_unique<SharedObjectTable>(moduleSharedObjects());
    // The table stays in the unique_ptr until creation succeeds; if createAll throws, it has
    // already freed its objects and the table goes too. After setParent the owner deletes it,
    // hence release.
    shared->createAll(owner);
    shared->setParent(owner);
    table() = shared.release();
    moduleFormatSettings().shortDateFormat = QString::fromLatin1(kShortDateFormat);
    // Numbers the module formats and reads: decimal comma, thousands point.
    moduleFormatSettings().numberLocale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    state() = State::Started;
}

void ModuleLifecycle::exit()
{
    if (state() != State::Started)
        return;
    // Set before freeing, so that a call arriving while the objects are being destroyed finds the
    // module ended.
    state() = State::Ended;
    if (table())
        table()->freeAll();
}

bool ModuleLifecycle::started()
{
    return state() == State::Started;
}

bool ModuleLifecycle::ended()
{
    return state() == State::Ended;
}

} // namespace module
