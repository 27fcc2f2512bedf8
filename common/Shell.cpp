/*
 * Opens documents, web addresses and programs through the desktop, or through a replacement
 * launcher if one is set. Addresses first pass urlFor, which turns them into a URL of a permitted
 * kind or an empty one; the public functions translate an empty URL into their own failure value.
 * Programs take a separate path with a check of the file itself.
 */
#include "common/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
std::function<bool(const ShellCall &)> &launcher()
{
    static std::function<bool(const ShellCall &)> fn;
    return fn;
}

bool launch(const ShellCall &call)
{
    if (launcher())
        return launcher()(call);
    return QDesktopServices::openUrl(QUrl(call.target));
}

// The URL to open for an address, or empty when it may not be opened.
QUrl urlFor(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return {};
    // An existing path is tried first, so a local file named like a web address opens as a file.
    if (QFileInfo::exists(a))
        return QUrl::fromLocalFile(QFileInfo(a).absoluteFilePath());
    const QUrl url(a, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto"))
        return url;
    // Only a text without a scheme is completed, so another scheme such as "ftp" ends in the empty
    // URL.
    if (scheme.isEmpty() && a.startsWith("www.", Qt::CaseInsensitive)) {
        const QUrl web("http://" + a, QUrl::StrictMode);
        if (web.isValid())
            return web;
    }
    return {};
}
}

void setShellLauncher(std::function<bool(const ShellCall &)> fn) { launcher() = std::move(fn); }

int CallWebsite(const QString &address)
{
    const QUrl url = urlFor(address);
    if (url.isEmpty())
        return 2; // "file not found", as the shell reports it
    // Callers test for a value above 32: 42 stands for success and 31 for failure.
    return launch({url.toString(QUrl::FullyEncoded), false}) ? 42 : 31;
}

bool ShellExecuteFile(const QString &file, int /*showMode*/, const QString &verb)
{
    if (!verb.isEmpty() && verb.compare("open", Qt::CaseInsensitive) != 0)
        return false;
    const QUrl url = urlFor(file);
    if (url.isEmpty())
        return false;
    return launch({url.toString(QUrl::FullyEncoded), false});
}

bool StartProgram(const QString &program, const QStringList &arguments)
{
    const QFileInfo info(program);
    // isFile also turns away folders, which can carry the executable permission too.
    if (!info.isFile() || !info.isExecutable())
        return false;
    if (launcher())
        return launcher()({info.absoluteFilePath(), true});
    return QProcess::startDetached(info.absoluteFilePath(), arguments, info.absolutePath());
}
