#pragma once
#include <QString>

// The per-user settings store: one INI file per application, one group per
// section, string values; a missing value reads as "".
namespace Settings {

inline constexpr char kAppName[] = "Orvane-Newsletter";

QString get(const QString &app, const QString &section, const QString &key);
// False when the store could not be written (read-only or full folder).
bool set(const QString &app, const QString &section, const QString &key, const QString &value);
void remove(const QString &app, const QString &section, const QString &key);

// The program's own application name.
inline QString get(const QString &section, const QString &key) { return get(kAppName, section, key); }
inline bool set(const QString &section, const QString &key, const QString &value)
{
    return set(kAppName, section, key, value);
}

// Folder that holds the stores ("<folder>/<app>/<app>.ini") and the protection key.
// Defaults to the user's config folder; tests point it at a temporary one, and
// ORVANE_CONFIG_HOME does the same from outside.
QString rootFolder();
void setRootFolder(const QString &folder);
QString filePath(const QString &app);

}
