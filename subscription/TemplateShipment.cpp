/*
 * Brings shipped page templates into the program folder and keeps track of how far that got.
 * shipAtStart() runs shipNewTemplates(), which copies the files and then writes the waiting stamp;
 * confirmInstalled() later turns that stamp into the installed one. The progress lives only in
 * these stamp files, so the steps may happen in different program runs, but their order must stay.
 */
#include "subscription/TemplateShipment.h"

#include "common/AtomicFile.h"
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
    // An unreadable or missing file reads as "", just like an empty one. Trimming removes the line
    // end that shipNewTemplates() writes after the stamp.
    return QString::fromUtf8(f.read(256)).trimmed();
}

const QString kCannotWrite =
    QStringLiteral("%1 kann nicht geschrieben werden (kein Schreibrecht im Ordner oder Datenträger voll).");

}

namespace TemplateShipment {

const QStringList &templateNames()
{
    static const QStringList names = [] {
        QStringList list;
        // Plain before DIV variant for each layout: html_script1.txt, html_script1_div.txt,
        // html_script2.txt and so on.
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
    // Any difference counts, so an older shipped stamp is copied too. The waiting stamp is not
    // consulted: until confirmInstalled() has run, each start copies again.
    if (shipped == installedVersion())
        return {Result::UpToDate, {}};
    // All six are written beside their places first and put in place only when every
    // one is complete, so a failed copy leaves no half set for the installer.
    std::vector<std::unique_ptr<QSaveFile>> copies;
    for (const QString &name : templateNames()) {
        const QString from = shippedFolder() + "/" + name;
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            return {Result::Failed, QStringLiteral("%1 kann nicht gelesen werden.").arg(from)};
        const QByteArray bytes = in.readAll();
        auto out = std::make_unique<QSaveFile>(ProgramFolder::file(name));
        // Without this QSaveFile could write straight into the target when no temporary file can
        // be made, and a failure would then damage the existing template.
        out->setDirectWriteFallback(false);
        // The flush brings out a full disk now, while returning still discards the uncommitted
        // copies.
        if (!out->open(QIODevice::WriteOnly) || out->write(bytes) != bytes.size() || !out->flush())
            return {Result::Failed, kCannotWrite.arg(out->fileName())};
        copies.push_back(std::move(out));
    }
    for (const auto &out : copies)
        if (!out->commit())
            return {Result::Failed, kCannotWrite.arg(out->fileName())};
    // Written last, so a waiting stamp is noted only after the commits of this run have succeeded.
    if (!AtomicFile::write(waitingVersionFile(), shipped.toUtf8() + '\n'))
        return {Result::Failed, kCannotWrite.arg(waitingVersionFile())};
    return {Result::Copied, {}};
}

void shipAtStart()
{
    const Result r = shipNewTemplates();
    // Being up to date or having nothing shipped is normal and stays silent.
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
