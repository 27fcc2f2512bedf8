#pragma once
#include "KinetelExport.h"
#include <QString>

// The German help texts of the control's members, for property pages and hosts
// that show them; "" for a name that is no member.
namespace KinetelDescriptions {

inline constexpr char kLibraryText[] = "mox.Soft Animiertes GIF-Control";

MOXKINETEL_EXPORT QString of(const QString &member);

}
