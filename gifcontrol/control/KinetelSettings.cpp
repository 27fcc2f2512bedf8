/*
 * Reads and writes string values in one INI file, opening a QSettings object for each call. The
 * folder is worked out anew every time, so a changed root takes effect with the next access.
 */
#include "KinetelSettings.h"
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr char kApp[] = "moxKinetel";

QString &rootOverride()
{
    static QString root;
    return root;
}

QString rootFolder()
{
    if (!rootOverride().isEmpty())
        return rootOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace

void KinetelSettings::setRootFolder(const QString &folder) { rootOverride() = folder; }

QString KinetelSettings::filePath()
{
    return rootFolder() + "/" + kApp + "/" + kApp + ".ini";
}

QString KinetelSettings::get(const QString &section, const QString &key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    const QVariant v = s.value(section + "/" + key);
    // QSettings reads an unquoted comma in an INI value as a list separator. A line such as "a, b"
    // arrives as two items and is joined to "a, b" again.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(", ");
    return v.toString();
}

bool KinetelSettings::set(const QString &section, const QString &key, const QString &value)
{
    QDir().mkpath(rootFolder() + "/" + kApp);
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(section + "/" + key, value);
    // Writes to disk now, so that the status below covers the file access as well.
    s.sync();
    return s.status() == QSettings::NoError;
}

QString KinetelSettings::initDir() { return get(QStringLiteral("Settings"), QStringLiteral("InitDir")); }

void KinetelSettings::setInitDir(const QString &folder)
{
    set(QStringLiteral("Settings"), QStringLiteral("InitDir"), folder);
}
