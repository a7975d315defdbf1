/*
 * Marks data-layer classes for export when building the library, for import otherwise.
 */
#pragma once
#include <QtGlobal>
#if defined(DATALAYER_BUILD)
#define DATALAYER_EXPORT Q_DECL_EXPORT
#else
#define DATALAYER_EXPORT Q_DECL_IMPORT
#endif
