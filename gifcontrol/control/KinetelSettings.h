#pragma once
#include "KinetelExport.h"
#include <QString>

// The library's own settings store: "<folder>/moxKinetel/moxKinetel.ini" under
// the user's config folder, one group per section; a missing value reads as "".
namespace KinetelSettings {

MOXKINETEL_EXPORT QString get(const QString &section, const QString &key);
MOXKINETEL_EXPORT bool set(const QString &section, const QString &key, const QString &value);

// The folder of the last GIF file chosen in the file dialog.
MOXKINETEL_EXPORT QString initDir();
MOXKINETEL_EXPORT void setInitDir(const QString &folder);

// Tests point the store at a folder of their own; "" goes back to the default.
MOXKINETEL_EXPORT void setRootFolder(const QString &folder);
MOXKINETEL_EXPORT QString filePath();

}
