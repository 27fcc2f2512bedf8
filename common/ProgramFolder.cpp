#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// The shipped data's folder relative to the program's own folder; the build tree
// mirrors the installed layout, so one rule serves an install, a relocated
// prefix and the build tree.
#ifndef ORVANE_DATA_FROM_BIN
#define ORVANE_DATA_FROM_BIN "../share/orvane-newsletter"
#endif

namespace {
QString &current()
{
    static QString folder;
    return folder;
}

QString normalized(const QString &p) { return QDir::cleanPath(QDir(p).absolutePath()); }
}

namespace ProgramFolder {

QString installFolder() { return QCoreApplication::applicationDirPath(); }

QString resourceFolder()
{
    const QString env = qEnvironmentVariable("ORVANE_RESOURCES");
    if (!env.isEmpty())
        return env;
    return normalized(installFolder() + "/" + QStringLiteral(ORVANE_DATA_FROM_BIN));
}

void seed(const QString &folder)
{
    const QString from = resourceFolder();
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return;
    QDir src(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString relative = src.relativeFilePath(p);
        // The sign-up page templates are not seeded: they reach the program folder
        // through their version stamp and the template installer, so an update
        // brings new ones (subscription/TemplateShipment).
        if (relative == QLatin1String("scripts") || relative.startsWith(QLatin1String("scripts/")))
            continue;
        const QString target = folder + "/" + relative;
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFileInfo::exists(target)) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(p, target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
}

void setPath(const QString &folder, bool seedIt)
{
    current() = normalized(folder);
    QDir().mkpath(current());
    if (seedIt)
        seed(current());
}

QString initialize(const QStringList &arguments)
{
    QString folder;
    const int i = arguments.indexOf("--program-folder");
    if (i >= 0 && i + 1 < arguments.size())
        folder = arguments.at(i + 1);
    for (const QString &a : arguments)
        if (a.startsWith("--program-folder="))
            folder = a.mid(int(strlen("--program-folder=")));
    if (folder.isEmpty())
        folder = qEnvironmentVariable("ORVANE_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Orvane-Newsletter";
    setPath(folder, true);
    return current();
}

QString path()
{
    if (current().isEmpty())
        setPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Orvane-Newsletter", false);
    return current();
}

QString file(const QString &relative) { return path() + "/" + relative; }

}
