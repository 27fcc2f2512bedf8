#include "subscription/TemplateShipment.h"

#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "subscription/ScriptGenerator.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QString readStamp(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(256)).trimmed();
}

// Whole-file write through a temporary file renamed over the target.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

}

namespace TemplateShipment {

const QStringList &templateNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (int index = 0; index < 3; ++index)
            for (bool divLayer : {false, true})
                list << ScriptGenerator::templateFileName(index, divLayer);
        return list;
    }();
    return names;
}

QString shippedFolder() { return ProgramFolder::resourceFolder() + QStringLiteral("/scripts"); }

QString shippedVersion() { return readStamp(shippedFolder() + QStringLiteral("/version")); }

QString installedVersionFile() { return ProgramFolder::file(QStringLiteral("scripts.version")); }

QString waitingVersionFile() { return ProgramFolder::file(QStringLiteral("scripts.version.new")); }

QString installedVersion() { return readStamp(installedVersionFile()); }

Result shipNewTemplates()
{
    const QString shipped = shippedVersion();
    if (shipped.isEmpty())
        return {Result::NothingShipped, {}};
    if (shipped == installedVersion())
        return {Result::UpToDate, {}};
    // All six are written beside their places first and put in place only when every
    // one is complete, so a failed copy leaves no half set for the installer.
    std::vector<std::unique_ptr<QSaveFile>> copies;
    for (const QString &name : templateNames()) {
        const QString from = shippedFolder() + "/" + name;
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            return {Result::Failed, QStringLiteral("%1: %2").arg(from, in.errorString())};
        const QByteArray bytes = in.readAll();
        auto out = std::make_unique<QSaveFile>(ProgramFolder::file(name));
        if (!out->open(QIODevice::WriteOnly) || out->write(bytes) != bytes.size())
            return {Result::Failed, QStringLiteral("%1: %2").arg(out->fileName(), out->errorString())};
        copies.push_back(std::move(out));
    }
    for (const auto &out : copies)
        if (!out->commit())
            return {Result::Failed, QStringLiteral("%1: %2").arg(out->fileName(), out->errorString())};
    QString error;
    if (!writeAtomically(waitingVersionFile(), shipped.toUtf8() + '\n', &error))
        return {Result::Failed, QStringLiteral("%1: %2").arg(waitingVersionFile(), error)};
    return {Result::Copied, {}};
}

void shipAtStart()
{
    const Result r = shipNewTemplates();
    if (r.kind != Result::Failed)
        return;
    MsgBox(QStringLiteral("Die neuen Vorlagen für die Anmeldeseite konnten nicht in den Programmordner kopiert "
                          "werden:\r\n%1\r\n\r\nBeim nächsten Start wird es erneut versucht.")
               .arg(r.error),
           Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

void confirmInstalled()
{
    // A rename, so the installed stamp is the old or the new one, never half of it.
    // When it fails, the next start merely installs the same templates again.
    if (QFileInfo::exists(waitingVersionFile()))
        std::rename(QFile::encodeName(waitingVersionFile()).constData(),
                    QFile::encodeName(installedVersionFile()).constData());
}

}
