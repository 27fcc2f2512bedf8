#pragma once
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

// Keeps the document where it is: only the editor's own loads navigate, no new
// windows open, and the document's requests reach nothing but its own folder
// and the image folder (no remote address, no frame).
class HTMLedGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // Folders (absolute, with "/" at the end) whose files the document may show.
    void setAllowedFolders(const QStringList &folders) { m_folders = folders; }
    static bool isInside(const QString &path, const QStringList &folders);

private:
    QStringList m_folders;
};

class HTMLedPage : public QWebEnginePage {
    Q_OBJECT
public:
    HTMLedPage(QWebEngineProfile *profile, QObject *parent);
    // The next main-frame navigation is the editor's own.
    void expectLoad() { m_expectLoad = true; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;

private:
    bool m_expectLoad = false;
};

// The document's messages to the editor, through the web channel.
class HTMLedBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void changed() { emit documentChanged(); }
    void ready() { emit documentReady(); }
signals:
    void documentChanged();
    void documentReady();
};
