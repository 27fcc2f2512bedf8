/*
 * Decides what the document may load. The guard checks a request by scheme, resource type and
 * folder and blocks what no rule lets through; the page refuses navigations that expectLoad() did
 * not announce.
 */
#include "platform/widgets/HTMLedPage.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineUrlRequestInfo>

bool HTMLedGuard::isInside(const QString &path, const QStringList &folders)
{
    // Resolves ".." first, so "/a/b/../c.png" becomes "/a/c.png" and does not match the folder
    // "/a/b/". The added slash lets the folder itself match.
    const QString clean = QDir::cleanPath(path);
    for (const QString &f : folders)
        if (!f.isEmpty() && (clean + u'/').startsWith(f))
            return true;
    return false;
}

void HTMLedGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme().toLower();
    const auto type = info.resourceType();
    if (scheme == u"data" || scheme == u"qrc")
        return;
    if (type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame) {
        info.block(true);
        return;
    }
    if (scheme == u"file") {
        if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;  // the editor's own load; navigation is guarded by the page
        // Scripts and other types stay blocked even inside an allowed folder.
        const bool resource = type == QWebEngineUrlRequestInfo::ResourceTypeImage
                              || type == QWebEngineUrlRequestInfo::ResourceTypeStylesheet
                              || type == QWebEngineUrlRequestInfo::ResourceTypeFontResource
                              || type == QWebEngineUrlRequestInfo::ResourceTypeFavicon;
        if (resource && isInside(url.toLocalFile(), m_folders))
            return;
    }
    info.block(true);
}

HTMLedPage::HTMLedPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

bool HTMLedPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(url);
    Q_UNUSED(type);
    if (!isMainFrame)
        return false;
    // The flag is used up here, so one expectLoad() admits one main-frame navigation and the next
    // is refused.
    const bool ours = m_expectLoad;
    m_expectLoad = false;
    return ours;
}

// Returning null refuses the new window.
QWebEnginePage *HTMLedPage::createWindow(WebWindowType) { return nullptr; }

void HTMLedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &)
{
    // The document's messages are of no interest and stay out of the log.
}
