/*
 * Points the static Settings and ProgramFolder at subfolders of one temporary directory, so that a
 * test works on its own files. Relative paths given to the file helpers start at the program
 * folder.
 */
#include "tests/support/TestEnvironment.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestEnvironment::TestEnvironment(bool seedProgramFolder)
{
    QDir().mkpath(configFolder());
    Settings::setRootFolder(configFolder());
    ProgramFolder::setPath(programFolder(), seedProgramFolder);
    if (seedProgramFolder)
        installShippedPageTemplates();
}

void TestEnvironment::installShippedPageTemplates() const
{
    const QDir shipped(ProgramFolder::resourceFolder() + "/scripts");
    QDir().mkpath(file("scripts"));
    // QFile::copy() does not overwrite, so a template already in scripts/ keeps its content.
    for (const QString &name : shipped.entryList({"html_script*.txt"}, QDir::Files))
        QFile::copy(shipped.filePath(name), file("scripts/" + name));
}

TestEnvironment::~TestEnvironment()
{
    Settings::setRootFolder({});
}

void TestEnvironment::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString p = file(relative);
    // QFile does not create folders, so "import/a.csv" needs its import folder made first.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TestEnvironment::readFile(const QString &relative) const
{
    // A file that cannot be opened reads as empty.
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString sourceFolder()
{
    const QString env = qEnvironmentVariable("ORVANE_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(".") : env;
}
