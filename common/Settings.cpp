/*
 * Reads and writes string values in one INI file per application below a common root folder. Every
 * access opens its own short-lived QSettings, so no store object is shared; the only state kept
 * here is the root override.
 */
#include "common/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString &rootOverride()
{
    static QString root;
    return root;
}

QSettings open(const QString &app)
{
    // QSettings gets its folder made in advance, even for a mere read.
    QDir().mkpath(Settings::rootFolder() + "/" + app);
    return QSettings(Settings::filePath(app), QSettings::IniFormat);
}
}

namespace Settings {

QString rootFolder()
{
    // The folder set in code wins over the environment variable, which wins over the platform's
    // default. Setting an empty folder lifts the override.
    if (!rootOverride().isEmpty())
        return rootOverride();
    const QString env = qEnvironmentVariable("ORVANE_CONFIG_HOME");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

void setRootFolder(const QString &folder) { rootOverride() = folder; }

QString filePath(const QString &app) { return rootFolder() + "/" + app + "/" + app + ".ini"; }

QString get(const QString &app, const QString &section, const QString &key)
{
    QSettings s = open(app);
    const QVariant v = s.value(section + "/" + key);
    // A hand-edited value with a comma comes back as a list: join it again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ");
    return v.toString();
}

bool set(const QString &app, const QString &section, const QString &key, const QString &value)
{
    QSettings s = open(app);
    s.setValue(section + "/" + key, value);
    // Writing is deferred until the sync, so the status tells of a failed write only after it.
    s.sync();
    return s.status() == QSettings::NoError;
}

void remove(const QString &app, const QString &section, const QString &key)
{
    QSettings s = open(app);
    s.remove(section + "/" + key);
    s.sync();
}

}
