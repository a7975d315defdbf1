// A library under the module's file name that lacks one of its entry points.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT void DBSync(void*, void*, void*) {}
extern "C" Q_DECL_EXPORT void Ex_F_RAnteMortemV3(void*, unsigned char) {}
