// The module library's own exports. Nothing else leaves the library: the
// linker's export list keeps every other symbol local.
#include "ConnectionHandOver.h"
#include "ModuleExports.h"
#include "ModuleLifecycle.h"
#include "ReportWindowLauncher.h"
#include "reports/AnteMortemExport.h"
#include "reports/MaskedDateEdit.h"
#include "reports/TF_RAnteMortemV3.h"
#include "reports/WholeNumberEdit.h"

#include <QtGlobal>
#include <memory>
#include <type_traits>

extern "C" {

Q_DECL_EXPORT void DBSync(void* /*hostValue1*/, hDBIDb hostDatabase, void* /*hostValue3*/)
{
    module::ModuleLifecycle::ensureStarted();
    module::DBSync(hostDatabase);
}

Q_DECL_EXPORT void Ex_F_RAnteMortemV3(void* /*hostValue1*/, unsigned char Modal)
{
    module::ModuleLifecycle::ensureStarted();
    module::createAndShowReportWindow(F_RAnteMortemV3, Modal != 0);
}

Q_DECL_EXPORT void Ex_F_PreviewAnteMortemV3(void* /*hostValue1*/, double DataAbate, int Empresa)
{
    module::ModuleLifecycle::ensureStarted();
    // A window of its own, never shown, holds the filters and the queries;
    // what goes wrong is shown by the module's exception handler.
    platform::Application::instance().guard([&] {
        const auto form = std::make_unique<TF_RAnteMortemV3>(platform::Application::instance().ownerWidget());
        form->edEmpresa->SetValue(Empresa);
        form->cxDataAbate->SetDate(TDateTime(DataAbate).date());
        form->VisualizarNaTela();
    });
}

Q_DECL_EXPORT void Ex_F_RAnteMortemV3Exportar(void* /*hostValue1*/, double Empresa, double DataAbate, int Ordenacao)
{
    module::ModuleLifecycle::ensureStarted();
    antemortem::exportarAnteMortem(Empresa, TDateTime(DataAbate).date(), Ordenacao);
}

Q_DECL_EXPORT void LibExit()
{
    module::ModuleLifecycle::exit();
}

} // extern "C"

// The entry points keep the signatures the host resolves them with.
static_assert(std::is_same_v<decltype(&DBSync), DBSyncProc>);
static_assert(std::is_same_v<decltype(&Ex_F_RAnteMortemV3), ExFRAnteMortemV3Proc>);
static_assert(std::is_same_v<decltype(&Ex_F_PreviewAnteMortemV3), ExFPreviewAnteMortemV3Proc>);
static_assert(std::is_same_v<decltype(&LibExit), LibExitProc>);
static_assert(std::is_same_v<decltype(&Ex_F_RAnteMortemV3Exportar), ExFRAnteMortemV3ExportarProc>);
