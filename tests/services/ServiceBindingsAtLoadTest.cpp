// The module's load hook (linked into this test program as into the module
// library) has registered every binding before main runs.
#include <gtest/gtest.h>

#include "services/BindingRegistry.h"

TEST(ServiceBindingsAtLoadTest, RegisteredBeforeTheFirstCall)
{
    const services::BindingRegistry& registry = services::BindingRegistry::instance();
    EXPECT_TRUE(registry.isRegistered()) << registry.lastError().toStdString();
    EXPECT_EQ(registry.interfaces().size(), 14u);
    EXPECT_NE(registry.operation(u"ICargas", u"GerarEncaixeRetira"), nullptr);
}
