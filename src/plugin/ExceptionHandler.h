#pragma once
namespace module {

// Makes the module's exception dialog the application object's exception
// handler, replacing any earlier one. This is the one place that decides
// which handler the module's guarded event handlers report to.
void installExceptionHandler();

} // namespace module
