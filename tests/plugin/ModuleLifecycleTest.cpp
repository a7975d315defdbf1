// The module's start and end linked directly: what a run-time load cannot show.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "data/DataModuleLibrary.h"
#include "data/FormatSettings.h"
#include "datalayer/Exceptions.h"
#include "plugin/ModuleLifecycle.h"
#include "services/json/DeDadosParaJSON.h"

namespace {

// Drives the start and end of a module linked into the test program, so its state can be read
// directly. Start, repeated start, end, repeated end and refused restart share one test because
// the state belongs to the whole process and ensureStarted() throws once exit() has run.
TEST(ModuleStartTest, RunsOncePerLoadAndSetsTheShortDateFormat)
{
    using module::ModuleLifecycle;
    // Fails if anything else in this process has already started the module.
    ASSERT_FALSE(ModuleLifecycle::started());
    ModuleLifecycle::ensureStarted();
    TDataModule_Library* created = DataModule_Library;
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(moduleFormatSettings().shortDateFormat, QStringLiteral("dd/MM/yyyy"));
    ASSERT_NE(services::json::MapeamentoTitulo(), nullptr) << "the JSON mappings are built at start";

    ModuleLifecycle::ensureStarted();
    EXPECT_EQ(DataModule_Library, created) << "the shared objects are made once";

    ModuleLifecycle::exit();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_TRUE(ModuleLifecycle::ended());
    EXPECT_TRUE(services::json::DeDadosParaJSON::loaded()) << "LibExit leaves the JSON mappings to the unload";
    ModuleLifecycle::exit(); // a second LibExit does nothing
    EXPECT_THROW(ModuleLifecycle::ensureStarted(), Exception);
}

} // namespace
