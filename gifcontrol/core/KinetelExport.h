/*
 * Marks symbols exported while MOXKINETEL_LIBRARY is defined, imported otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(MOXKINETEL_LIBRARY)
#define MOXKINETEL_EXPORT Q_DECL_EXPORT
#else
#define MOXKINETEL_EXPORT Q_DECL_IMPORT
#endif
