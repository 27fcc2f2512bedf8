/*
 * Implements an HTML editor widget around a web engine page, with a script injected into the page
 * doing the editing. C++ calls that script through Private::run and hears back through a web
 * channel, and both work asynchronously, so reads and edits first pass through waitReady and then
 * wait in a local event loop. A load goes from beginLoad over loadFinished and connectBridge to
 * documentReady, and the flags in Private record how far it has come. Loading, saving, inserting
 * and the picture upload are built on these steps. Callers must expect events to be handled while
 * such a call is waiting.
 */
#include "platform/widgets/HTMLed.h"

#include "platform/widgets/HTMLedCharset.h"
#include "platform/widgets/HTMLedLanguage.h"
#include "platform/widgets/HTMLedLinkDialog.h"
#include "platform/widgets/HTMLedPage.h"
#include "platform/widgets/HTMLedToolBar.h"
#include "platform/ftp/moxftp10.h"

#include "common/AtomicFile.h"
#include "common/Prompt.h"

#include <QColorDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>


namespace {
// setHtml goes through a data URL, which is limited to 2 MB.
constexpr qsizetype kInlineLimit = 1500 * 1024;
// The longest that run() waits for one script's answer.
constexpr int kScriptTimeoutMs = 10000;

// Turns text into a quoted JavaScript literal: it is written as a JSON array of one element and
// the brackets are cut off, so say "x" goes from ["say \"x\""] to "say \"x\"". Text put into a
// script has to go through here, or a quote or line break in it would end the literal.
QString jsString(const QString &s)
{
    const QByteArray json = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Gives an absolute, cleaned path that ends in one slash: "/web/../img" becomes "/img/". Other
// code relies on that slash when it appends a file name or chops the last character. An empty
// folder stays empty and means "not set".
QString folderWithSlash(QString folder)
{
    folder.replace(u'\\', u'/');
    if (folder.isEmpty())
        return {};
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString escapeHtml(const QString &s) { return s.toHtmlEscaped(); }

// Names the browser itself takes for HTML; it would show any other file as text
// or offer it as a download.
bool isHtmlFileName(const QString &name)
{
    // suffix() is the part after the last dot, so "index.HTML" is HTML here and "index.html.bak"
    // is not.
    static const QStringList kinds = {"html", "htm", "xhtml", "xht", "shtml"};
    return kinds.contains(QFileInfo(name).suffix().toLower());
}

bool isImageFile(const QString &path)
{
    // SVG and icon files count as pictures too; UploadImages skips a file whose suffix is not in
    // this list.
    static const QStringList kinds = {"jpg", "jpeg", "jpe", "gif", "png", "bmp", "webp", "svg", "ico", "tif", "tiff"};
    return kinds.contains(QFileInfo(path).suffix().toLower());
}
}

// Makes the declared character set agree with text that is about to be stored as UTF-8. Both forms
// of the meta tag are matched, the short charset attribute and the charset inside a content
// attribute. A document with neither such a tag nor a head comes back unchanged.
QString htmledWithUtf8Charset(const QString &html)
{
    static const QRegularExpression metaCharset(
        R"((<meta\b[^>]*?\bcharset\s*=\s*["']?)([^"'\s;/>]+))", QRegularExpression::CaseInsensitiveOption);
    QString out = html;
    bool found = false;
    QRegularExpressionMatchIterator it = metaCharset.globalMatch(html);
    // Matches are positions in html, while out changes length with each replacement; shift is the
    // difference so far. Replacing "iso-8859-1" (10 characters) by "utf-8" (5) makes it -5, and
    // the next match is looked for 5 places earlier.
    qsizetype shift = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        found = true;
        if (m.captured(2).compare("utf-8", Qt::CaseInsensitive) == 0)
            continue;
        out.replace(m.capturedStart(2) + shift, m.capturedLength(2), QStringLiteral("utf-8"));
        shift += 5 - m.capturedLength(2);
    }
    if (found)
        return out;
    // The word boundary keeps "<header>" from being taken for the head.
    static const QRegularExpression head(R"(<head\b[^>]*>)", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch h = head.match(out);
    if (h.hasMatch())
        out.insert(h.capturedEnd(), QStringLiteral("<meta charset=\"utf-8\">"));
    return out;
}

// The editor's state and the steps behind its public methods. The page, view and bridge are
// children of the widget; the plain values are what the setters stored.
struct HTMLed::Private {
    HTMLed *q;
    QWebEngineProfile *profile = nullptr;
    HTMLedPage *page = nullptr;
    QWebEngineView *view = nullptr;
    HTMLedGuard *guard = nullptr;
    HTMLedBridge *bridge = nullptr;
    QWebChannel *channel = nullptr;
    HTMLedToolBar *toolBar = nullptr;
    HTMLedLanguage language;
    // Holds the file a large document is loaded from. Replacing the object deletes the earlier
    // folder with its contents, so it has to live as long as the page may read from it.
    std::unique_ptr<QTemporaryDir> largeDir;

    // The steps of a load: awaitingLoad while the editor's own load is running, then loaded with
    // loadOk as its outcome, then ready once the script has reported over the channel.
    bool awaitingLoad = false;
    bool loaded = false;
    bool loadOk = false;
    bool ready = false;
    bool modified = false;
    QString lastHtml;       // what was last put in, for a document that cannot answer
    QString documentFolder; // the loaded file's folder, with "/" at the end
    QString imageFolder, languageFile;
    QString ftpServer, ftpUser, ftpPassword, ftpServerPath, ftpHttpPath, ftpTransfer = "nb_Binary";
    bool ftpPassive = true;
    QString uploadError;

    explicit Private(HTMLed *owner) : q(owner) {}

    QVariant run(const QString &script, bool *ok = nullptr) const;
    bool waitReady(int timeoutMs) const;
    void beginLoad();
    bool load(const QUrl &url);
    bool loadHtml(const QString &html, bool wait = true);
    bool loadAsHtml(const QByteArray &bytes, const QUrl &url);
    void updateGuard();
    QString baseFolder() const;
    void changed();
    void connectBridge(int attempt);
    void command(const QString &id, const QString &value);
    void insertImage();
    void insertTable();
    void insertLink();
};

// Runs a script in the editor's world and waits for its answer, which makes the asynchronous call
// look like a plain one. ok only tells that an answer came; the value itself may still be invalid.
// After a timeout the result is an invalid QVariant, which reads as false, 0 or "".
QVariant HTMLed::Private::run(const QString &script, bool *ok) const
{
    struct State {
        bool done = false;
        QVariant result;
    };
    // Shared with the callback because an answer can arrive after the timeout, when this function
    // has returned. It then writes into this object and finds guardLoop empty, instead of touching
    // a dead stack frame.
    auto state = std::make_shared<State>();
    QEventLoop loop;
    QPointer<QEventLoop> guardLoop(&loop);
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [state, guardLoop](const QVariant &v) {
        state->done = true;
        state->result = v;
        if (guardLoop)
            guardLoop->quit();
    });
    // If the answer is already there, its quit() came before exec() and would be lost, so the loop
    // is not entered.
    if (!state->done) {
        QTimer::singleShot(kScriptTimeoutMs, &loop, &QEventLoop::quit);
        // User input is held back while waiting, so a key or click cannot start another command in
        // the middle of this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (ok)
        *ok = state->done;
    return state->result;
}

// Returns true once the document is loaded and its script has reported, false when the load failed
// or the time ran out. It runs an event loop unless the document is ready already.
bool HTMLed::Private::waitReady(int timeoutMs) const
{
    if (loaded && ready)
        return loadOk;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A failed load ends the wait as well, because no documentReady follows it.
    auto check = [&] {
        if (loaded && (ready || !loadOk))
            loop.quit();
    };
    // Queued, so the check runs after the constructor's handlers for the same signals have set the
    // flags it reads.
    auto c1 = QObject::connect(page, &QWebEnginePage::loadFinished, &loop, check, Qt::QueuedConnection);
    auto c2 = QObject::connect(bridge, &HTMLedBridge::documentReady, &loop, check, Qt::QueuedConnection);
    timer.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    return loaded && ready && loadOk;
}

// Has to run before the page is told to load: loadFinished is ignored unless awaitingLoad is set,
// and stale flags would let waitReady return for the old document. The guard is renewed here
// because the document's folder may just have changed.
void HTMLed::Private::beginLoad()
{
    loaded = false;
    loadOk = false;
    ready = false;
    awaitingLoad = true;
    updateGuard();
    page->expectLoad();
}

bool HTMLed::Private::load(const QUrl &url)
{
    beginLoad();
    page->load(url);
    return waitReady(30000);
}

// Shows html and keeps it in lastHtml, the answer given later if the page cannot deliver its
// content. Small documents go in directly; larger ones take the way over a temporary file.
bool HTMLed::Private::loadHtml(const QString &html, bool wait)
{
    lastHtml = html;
    const QByteArray bytes = html.toUtf8();
    // Measured in UTF-8 bytes, not in characters: the limit is 1500 * 1024 = 1,536,000 bytes, and
    // an umlaut takes two of them.
    if (bytes.size() < kInlineLimit) {
        beginLoad();
        // The base address lets relative pictures in the text resolve against baseFolder().
        page->setHtml(html, QUrl::fromLocalFile(baseFolder()));
        return wait ? waitReady(30000) : true;
    }
    largeDir = std::make_unique<QTemporaryDir>();
    const QString path = largeDir->filePath("document.html");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(htmledWithUtf8Charset(html).toUtf8()) < 0)
        return false;
    // Closing flushes the file before the page reads it.
    f.close();
    return load(QUrl::fromLocalFile(path));
}

// A file of any other name, read as HTML; the browser finds its character set as
// for a file.
bool HTMLed::Private::loadAsHtml(const QByteArray &bytes, const QUrl &url)
{
    // The content goes through a data URL in base64.
    if (bytes.size() < kInlineLimit * 3 / 4) {
        // Base64 turns 3 bytes into 4, so 1,152,000 bytes of content just reach the 1,536,000
        // allowed for inline text.
        beginLoad();
        page->setContent(bytes, QStringLiteral("text/html"), url);
        return waitReady(30000);
    }
    // Too large for that: a copy under an HTML name (its relative pictures then
    // do not show).
    largeDir = std::make_unique<QTemporaryDir>();
    // The bytes are written unchanged, without rewriting the charset, so the browser can judge
    // them as it would the original file.
    QFile f(largeDir->filePath("document.html"));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return load(QUrl::fromLocalFile(f.fileName()));
}

// The folder that relative addresses start from. A loaded file's own folder comes first, then the
// parent of the image folder, then the current folder.
QString HTMLed::Private::baseFolder() const
{
    if (!documentFolder.isEmpty())
        return documentFolder;
    // "/web/bilder/" is chopped to "/web/bilder", whose absolutePath is "/web", giving "/web/"; so
    // "bilder/a.jpg" in a document finds its picture. With the slash left on, the result would be
    // the image folder itself.
    if (!imageFolder.isEmpty())
        return folderWithSlash(QFileInfo(imageFolder.chopped(1)).absolutePath());
    return folderWithSlash(QDir::currentPath());
}

void HTMLed::Private::updateGuard()
{
    QStringList folders;
    if (!documentFolder.isEmpty())
        folders << documentFolder;
    if (!imageFolder.isEmpty())
        folders << imageFolder;
    // Text that came from no file resolves its pictures from the image folder's parent, so that
    // folder is allowed too. With neither folder set the list stays empty; the current folder used
    // by baseFolder() is not added.
    if (documentFolder.isEmpty() && !imageFolder.isEmpty())
        folders << baseFolder();
    guard->setAllowedFolders(folders);
}

// The channel is opened once the document has loaded; a first attempt can go
// unanswered, so it is repeated until the document reports ready.
void HTMLed::Private::connectBridge(int attempt)
{
    // Ends the retries on success, on a new load or after attempt 20. The pauses grow from 100 ms
    // to 1100 ms, about 12.6 seconds in all.
    if (ready || !loaded || !loadOk || attempt > 20)
        return;
    // The test for window.__htmled covers the time before the injected script has run.
    page->runJavaScript(QStringLiteral("window.__htmled ? (__htmled.connect(), true) : false"),
                        QWebEngineScript::ApplicationWorld);
    // q is the timer's context, so a pending retry is dropped when the widget is destroyed.
    QTimer::singleShot(100 + 50 * attempt, q, [this, attempt] { connectBridge(attempt + 1); });
}

// The flag is set before the signals, so a slot that asks isModified() already gets true.
void HTMLed::Private::changed()
{
    modified = true;
    emit q->Changed();
    emit q->Modified();
}

// The editor's script is a resource of this static library; a program that links
// it pulls the resource in only when asked.
static void initEditorResources() { Q_INIT_RESOURCE(htmled); }

// Settings, channel and scripts are all in place before the first load at the end, because a
// script inserted later would be missing from a document that already exists.
HTMLed::HTMLed(QWidget *parent) : QWidget(parent), d(new Private(this))
{
    // A static local, so the resources are registered once for all editors of the process.
    static const bool resourcesReady = (initEditorResources(), true);
    Q_UNUSED(resourcesReady);
    d->profile = new QWebEngineProfile(this);  // off the record: nothing stored
    d->profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    d->profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    d->profile->setSpellCheckEnabled(false);

    // The page uses the profile until it is deleted; the destructor sees to that order.
    d->page = new HTMLedPage(d->profile, this);
    d->guard = new HTMLedGuard(d->page);
    d->page->setUrlRequestInterceptor(d->guard);

    QWebEngineSettings *s = d->page->settings();
    // This covers the page's main world. The editor's scripts run in ApplicationWorld and still
    // work with it off.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);  // the document's own scripts
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);  // filtered by the guard
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Otherwise a failed load would put the browser's error page in place of the document.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
#endif
    s->setDefaultTextEncoding(QStringLiteral("utf-8"));

    d->bridge = new HTMLedBridge(this);
    d->channel = new QWebChannel(this);
    d->channel->registerObject(QStringLiteral("bridge"), d->bridge);
    // The channel must be in the same world as the scripts below, or they would not find its
    // transport object.
    d->page->setWebChannel(d->channel, QWebEngineScript::ApplicationWorld);

    QFile channelJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QFile bridgeJs(QStringLiteral(":/htmled/htmled_bridge.js"));
    channelJs.open(QIODevice::ReadOnly);
    bridgeJs.open(QIODevice::ReadOnly);
    QWebEngineScript channelScript;
    channelScript.setName(QStringLiteral("htmled-channel"));
    channelScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    channelScript.setWorldId(QWebEngineScript::ApplicationWorld);
    channelScript.setRunsOnSubFrames(false);
    channelScript.setSourceCode(QString::fromUtf8(channelJs.readAll()));
    QWebEngineScript bridgeScript;
    bridgeScript.setName(QStringLiteral("htmled-bridge"));
    // The channel library comes at document creation and this script only once the document is
    // parsed, so both QWebChannel and the page's elements exist when it starts.
    bridgeScript.setInjectionPoint(QWebEngineScript::DocumentReady);
    bridgeScript.setWorldId(QWebEngineScript::ApplicationWorld);
    bridgeScript.setRunsOnSubFrames(false);
    bridgeScript.setSourceCode(QString::fromUtf8(bridgeJs.readAll()));
    d->page->scripts().insert(channelScript);
    d->page->scripts().insert(bridgeScript);

    connect(d->page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Only the editor's own load counts; a refused navigation also ends in
        // a (failed) load report while the document stays as it was.
        if (!d->awaitingLoad)
            return;
        // Cleared at once, so a later load report that the editor did not ask for is ignored.
        d->awaitingLoad = false;
        d->loaded = true;
        d->loadOk = ok;
        if (ok)
            d->connectBridge(0);
    });
    connect(d->bridge, &HTMLedBridge::documentReady, this, [this] { d->ready = true; });
    // A renderer that died takes the document with it: show the last one put in
    // rather than let every read wait for an answer that never comes.
    connect(d->page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                d->awaitingLoad = false;
                d->loaded = true;
                d->loadOk = false;
                d->ready = false;
                // Starts the reload from the event loop, after the termination signal has been
                // fully handled.
                QTimer::singleShot(0, this, [this] { d->loadHtml(d->lastHtml, false); });
            });
    connect(d->bridge, &HTMLedBridge::documentChanged, this, [this] { d->changed(); });

    d->toolBar = new HTMLedToolBar(this);
    connect(d->toolBar, &HTMLedToolBar::command, this,
            [this](const QString &id, const QString &value) { d->command(id, value); });

    d->view = new QWebEngineView(this);
    d->view->setObjectName("document");
    // The widget that takes the keys comes with the first page; it is watched then.
    d->view->installEventFilter(this);
    d->view->setPage(d->page);
    d->view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        const std::pair<QWebEnginePage::WebAction, const char *> entries[] = {
            {QWebEnginePage::Cut, "cut"}, {QWebEnginePage::Copy, "copy"},
            {QWebEnginePage::Paste, "paste"}, {QWebEnginePage::SelectAll, "selectall"}};
        // A structured binding cannot portably be captured by name, hence the copy a = action.
        for (const auto &[action, id] : entries)
            menu.addAction(d->language.text(id), this, [this, a = action] { d->page->triggerAction(a); });
        menu.exec(d->view->mapToGlobal(at));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->toolBar->listBar());
    layout->addWidget(d->toolBar);
    layout->addWidget(d->view, 1);
    // Needs d->view, so it comes after the view has been built.
    setDocumentName(QStringLiteral("HTML-Dokument"));  // the owner may name it after its subject

    // Not waited for here: the first read waits, so building a window never
    // runs an event loop.
    d->loadHtml(QString(), false);
}

// Screen readers announce the widget that has the focus, which is a child of the view, so the name
// goes to the editor, the view and the view's direct children. Children that are added later get
// it in eventFilter.
void HTMLed::setDocumentName(const QString &name)
{
    setAccessibleName(name);
    d->view->setAccessibleName(name);
    for (QWidget *child : d->view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setAccessibleName(name);
}

QWidget *HTMLed::documentWidget() const { return d->view; }

bool HTMLed::eventFilter(QObject *watched, QEvent *event)
{
    // The view gets its inner widget late and may get a new one; each takes over the filter and
    // the view's name on arrival.
    if (watched == d->view && event->type() == QEvent::ChildAdded)
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
            child->installEventFilter(this);
            child->setAccessibleName(d->view->accessibleName());
        }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Tab leaves the editor like any other field instead of reaching the document.
        // Combinations with Ctrl, Alt or Meta pass through untouched.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Shift+Tab may arrive as Backtab or as Tab with Shift; both give false here and move
            // the focus backwards.
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

HTMLed::~HTMLed()
{
    // The page goes before its profile.
    d->view->setPage(nullptr);
    // Both are children of this widget, and Qt deletes children in the order they were added,
    // which would take the profile first.
    delete d->page;
    d->page = nullptr;
}

// Reads the current content from the page. When the page is not ready or gives no valid answer,
// the text last put in is returned, so a caller cannot tell the two cases apart.
QString HTMLed::DocumentHtml() const
{
    if (!d->waitReady(30000))
        return d->lastHtml;
    bool ok = false;
    const QVariant v = d->run(QStringLiteral("window.__htmled ? __htmled.html() : null"), &ok);
    return ok && v.isValid() ? v.toString() : d->lastHtml;
}

void HTMLed::setDocumentHtml(const QString &html)
{
    // Cleared before the load, because the text belongs to no file and baseFolder() would
    // otherwise still point to the previous one.
    d->documentFolder.clear();
    d->loadHtml(html);
    d->modified = false;
}

// Unlike DocumentHtml this has no stored text to fall back on and gives "" when the page is not
// ready.
QString HTMLed::DocumentText() const
{
    if (!d->waitReady(30000))
        return {};
    return d->run(QStringLiteral("window.__htmled ? __htmled.text() : ''")).toString();
}

QString HTMLed::DocumentTitle() const
{
    if (!d->waitReady(30000))
        return {};
    return d->run(QStringLiteral("document.title")).toString();
}

void HTMLed::setDocumentTitle(const QString &title)
{
    if (!d->waitReady(30000))
        return;
    d->run(QStringLiteral("document.title = %1; true").arg(jsString(title)));
}

// Returns false without touching the current document when the file cannot be read. The second
// argument is not used.
bool HTMLed::LoadFile(const QString &path, bool)
{
    QString p = path;
    p.replace(u'\\', u'/');
    const QFileInfo fi(p);
    if (!fi.isFile() || !fi.isReadable())
        return false;
    QFile probe(fi.absoluteFilePath());
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = probe.readAll();
    probe.close();
    // Kept as the fallback for DocumentHtml and for a reload after a renderer died; the page
    // itself reads the file or the raw bytes.
    d->lastHtml = QString::fromUtf8(bytes);
    // Set before the load, since beginLoad passes this folder to the guard and the pictures beside
    // the file need it.
    d->documentFolder = folderWithSlash(fi.absolutePath());
    const QUrl url = QUrl::fromLocalFile(fi.absoluteFilePath());
    const bool ok = isHtmlFileName(fi.fileName()) ? d->load(url) : d->loadAsHtml(bytes, url);
    // Loading counts as a change: the signals go out and isModified() is true afterwards, while
    // setDocumentHtml leaves it false.
    d->changed();
    return ok;
}

// Writes what the page holds now. It does not fall back to lastHtml as DocumentHtml does: if the
// page gives no answer, the file stays as it is rather than receive older text.
bool HTMLed::SaveFile(const QString &path, bool)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (!d->waitReady(30000))
        return false;
    bool ok = false;
    const QVariant v = d->run(QStringLiteral("window.__htmled ? __htmled.html() : null"), &ok);
    if (!ok || !v.isValid())
        return false;
    // The bytes are UTF-8 whatever the document declared, so the declaration is adjusted in the
    // same step.
    if (!AtomicFile::write(p, htmledWithUtf8Charset(v.toString()).toUtf8()))
        return false;
    d->modified = false;
    return true;
}

// Hands the markup to the editor's script and reports a change. It does nothing when the page is
// not ready, and the second argument is not used.
void HTMLed::InsertHtml(const QString &html, int)
{
    if (!d->waitReady(30000))
        return;
    d->run(QStringLiteral("__htmled.insert(%1)").arg(jsString(html)));
    d->changed();
}

QString HTMLed::ImageFolder() const { return d->imageFolder; }
void HTMLed::setImageFolder(const QString &folder)
{
    // Stored with its closing slash, on which baseFolder and insertImage build. The guard learns
    // of the folder at once; a base address already given to the page changes only with the next
    // load.
    d->imageFolder = folderWithSlash(folder);
    d->updateGuard();
}
QString HTMLed::LanguageFile() const { return d->languageFile; }
void HTMLed::setLanguageFile(const QString &path)
{
    d->languageFile = path;
    QString p = path;
    p.replace(u'\\', u'/');
    // A fresh object, so no caption from the previous file remains where the new one has no entry.
    d->language = HTMLedLanguage();
    d->language.load(p);
    d->toolBar->applyLanguage(d->language);
}

// The FTP setters only store their values; UploadImages reads them when it starts.
QString HTMLed::FtpServer() const { return d->ftpServer; }
void HTMLed::setFtpServer(const QString &v) { d->ftpServer = v; }
QString HTMLed::FtpUser() const { return d->ftpUser; }
void HTMLed::setFtpUser(const QString &v) { d->ftpUser = v; }
QString HTMLed::FtpPassword() const { return d->ftpPassword; }
void HTMLed::setFtpPassword(const QString &v) { d->ftpPassword = v; }
QString HTMLed::FtpServerPath() const { return d->ftpServerPath; }
void HTMLed::setFtpServerPath(const QString &v) { d->ftpServerPath = v; }
QString HTMLed::FtpHttpPath() const { return d->ftpHttpPath; }
void HTMLed::setFtpHttpPath(const QString &v) { d->ftpHttpPath = v; }
bool HTMLed::FtpPassive() const { return d->ftpPassive; }
void HTMLed::setFtpPassive(bool v) { d->ftpPassive = v; }
QString HTMLed::FtpTransferType() const { return d->ftpTransfer; }
void HTMLed::setFtpTransferType(const QString &v) { d->ftpTransfer = v; }

int HTMLed::LocalImageCount() const
{
    if (!d->waitReady(30000))
        return 0;
    return d->run(QStringLiteral("window.__htmled ? __htmled.localImages().length : 0")).toInt();
}

// Sends the document's local pictures to the FTP server and points each one at its web address. A
// picture that fails is skipped and the rest go on, so false can mean a partly changed document,
// and lastUploadError() then names the last failure.
bool HTMLed::UploadImages()
{
    d->uploadError.clear();
    if (!d->waitReady(30000)) {
        d->uploadError = QStringLiteral("Das Dokument ist nicht bereit.");
        return false;
    }
    const QVariantList images = d->run(QStringLiteral("__htmled.localImages()")).toList();
    // Nothing to send is a success, and no connection is made.
    if (images.isEmpty())
        return true;
    QString host = d->ftpServer.trimmed();
    int port = 21;
    // Splits a port off the server name: "host:2121" gives host and 2121, while "host:70000" stays
    // whole and keeps port 21. A name with a bracket is left alone, because its colons belong to
    // an IPv6 address.
    if (const qsizetype colon = host.lastIndexOf(u':'); colon > 0 && !host.contains(u']')) {
        bool isNumber = false;
        const int p = host.mid(colon + 1).toInt(&isNumber);
        if (isNumber && p > 0 && p < 65536) {
            port = p;
            host.truncate(colon);
        }
    }
    // From here on failures inside the loop use continue, so that FTPQuit below is reached.
    const int connection = FTPConnect(host, d->ftpUser, d->ftpPassword, port);
    if (connection < 1) {
        d->uploadError = FTPStatusMsg();
        return false;
    }
    // Both bases may stay empty: the picture then gets its bare name as address, or is stored
    // under its bare name on the server.
    QString httpBase = d->ftpHttpPath.trimmed();
    if (!httpBase.isEmpty() && !httpBase.endsWith(u'/'))
        httpBase += u'/';
    QString remoteBase = d->ftpServerPath.trimmed();
    remoteBase.replace(u'\\', u'/');
    if (!remoteBase.isEmpty() && !remoteBase.endsWith(u'/'))
        remoteBase += u'/';
    // Anything but "nb_ASCII" means binary.
    const int mode = (d->ftpTransfer == u"nb_ASCII" ? FtpModeAscii : FtpModeBinary)
                     | (d->ftpPassive ? 0 : FtpModeActive);
    QHash<QString, QString> uploaded;  // local path -> web address
    bool all = true;
    bool anyChanged = false;
    for (const QVariant &entry : images) {
        const QVariantMap m = entry.toMap();
        // The script's own number for the picture, handed back to setImage below.
        const int index = m.value("index").toInt();
        const QString local = QUrl(m.value("url").toString()).toLocalFile();
        // Only picture files leave the computer, whatever a document points to.
        if (local.isEmpty() || !isImageFile(local) || !QFileInfo(local).isFile()) {
            all = false;
            d->uploadError = QStringLiteral("Kein hochladbares Bild: ") + QFileInfo(local).fileName();
            continue;
        }
        // A picture used twice is sent once, and both places get the same address. A failed upload
        // is not recorded, so the next use tries again.
        QString web = uploaded.value(local);
        if (web.isEmpty()) {
            const QString name = QFileInfo(local).fileName();
            if (!FTPFileUpload(connection, qintptr(window()->winId()), host, remoteBase + name, local, mode)) {
                all = false;
                d->uploadError = FTPStatusMsg();
                continue;
            }
            // Only the address is encoded: "mein bild.jpg" keeps that name on the server and is
            // linked as "mein%20bild.jpg".
            web = httpBase + QString::fromLatin1(QUrl::toPercentEncoding(name));
            uploaded.insert(local, web);
        }
        if (d->run(QStringLiteral("__htmled.setImage(%1, %2)").arg(index).arg(jsString(web))).toBool())
            anyChanged = true;
    }
    FTPQuit(connection);
    // Reported once after the loop rather than for each picture.
    if (anyChanged)
        d->changed();
    return all;
}

QString HTMLed::lastUploadError() const { return d->uploadError; }
bool HTMLed::isModified() const { return d->modified; }
void HTMLed::setModified(bool modified) { d->modified = modified; }
bool HTMLed::waitUntilReady(int timeoutMs) const { return d->waitReady(timeoutMs); }
QString HTMLed::toolCaption(const QString &id) const { return d->language.text(id); }

// Translates a tool bar id into a call of the editor's script. The ids in the table need no
// further value, some others take one from value or a dialog, and an unknown id is ignored.
void HTMLed::Private::command(const QString &id, const QString &value)
{
    if (!waitReady(30000))
        return;
    static const QHash<QString, QString> simple = {
        {"bold", "bold"},
        {"italic", "italic"},
        {"underline", "underline"},
        {"orderedlist", "insertOrderedList"},
        {"unorderedlist", "insertUnorderedList"},
        {"outdent", "outdent"},
        {"indent", "indent"},
        {"alignleft", "justifyLeft"},
        {"aligncenter", "justifyCenter"},
        {"alignright", "justifyRight"},
        {"alignjustify", "justifyFull"},
        {"rule", "insertHorizontalRule"},
        {"undo", "undo"},
        {"redo", "redo"},
        {"removeformat", "removeFormat"},
    };
    QString name, argument;
    if (simple.contains(id)) {
        name = simple.value(id);
    } else if (id == u"format") {
        name = "formatBlock";
        // The block name is wrapped as a tag: "h1" leads to __htmled.command("formatBlock",
        // "<h1>").
        argument = u'<' + value + u'>';
    } else if (id == u"font") {
        name = "fontName";
        argument = value;
    } else if (id == u"size") {
        name = "fontSize";
        argument = value;
    } else if (id == u"forecolor") {
        const QColor c = QColorDialog::getColor(Qt::black, q, language.text("forecolor"));
        // A cancelled colour dialog gives an invalid colour.
        if (!c.isValid())
            return;
        name = "foreColor";
        argument = c.name();
    } else if (id == u"hyperlink") {
        // This helper and the two below report their own change, so they return before the common
        // call.
        insertLink();
        return;
    } else if (id == u"image") {
        insertImage();
        return;
    } else if (id == u"table") {
        insertTable();
        return;
    } else {
        return;
    }
    // A null argument means the command takes none and is left out of the call.
    const QString call = argument.isNull() ? QStringLiteral("__htmled.command(%1)").arg(jsString(name))
                                           : QStringLiteral("__htmled.command(%1, %2)").arg(jsString(name), jsString(argument));
    // The script answers whether it did anything; without a true the document does not count as
    // modified.
    if (run(call).toBool())
        changed();
}

void HTMLed::Private::insertLink()
{
    HTMLedLinkDialog dialog(language, q);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString address = dialog.address();
    if (address.isEmpty())
        return;
    // restore() runs before the selection is read, so the answer describes the selection that the
    // link will be applied to.
    const bool collapsed = run(QStringLiteral(
        "(function(){__htmled.restore(); var s=document.getSelection(); return !s || s.isCollapsed;})()")).toBool();
    // With nothing selected the address itself becomes the link's text; otherwise the selected
    // text is linked. The address is escaped for HTML in one case and for JavaScript in the other.
    // InsertHtml reports the change by itself, the second branch has to do it.
    if (collapsed)
        q->InsertHtml(QStringLiteral("<a href=\"%1\">%2</a>").arg(escapeHtml(address), escapeHtml(address)));
    else if (run(QStringLiteral("__htmled.command('createLink', %1)").arg(jsString(address))).toBool())
        changed();
}

void HTMLed::Private::insertImage()
{
    Prompt::FileRequest r;
    r.title = language.text("image.title");
    r.filter = language.text("image.filter");
    const QString chosen = Prompt::current().openFile(r);
    if (chosen.isEmpty())
        return;
    QString target = chosen;
    // The document's pictures live in the image folder.
    if (!imageFolder.isEmpty() && !HTMLedGuard::isInside(QFileInfo(chosen).absoluteFilePath(), {imageFolder})) {
        // The folder may not exist yet, and copying does not create it.
        QDir().mkpath(imageFolder);
        const QFileInfo src(chosen);
        QString name = src.fileName();
        // Looks for a free name, because QFile::copy does not overwrite: with "foto.jpg" taken it
        // tries "foto_1.jpg", then "foto_2.jpg".
        for (int n = 1; QFileInfo::exists(imageFolder + name); ++n)
            name = QStringLiteral("%1_%2.%3").arg(src.completeBaseName()).arg(n).arg(src.suffix());
        target = imageFolder + name;
        if (!QFile::copy(chosen, target)) {
            MsgBox(language.text("image.copyfailed"), Prompt::Buttons::Ok, Prompt::Icon::Critical);
            return;
        }
    }
    updateGuard();
    // The picture goes in with its absolute file address, percent-encoded for the URL and then
    // escaped for the attribute.
    q->InsertHtml(QStringLiteral("<img src=\"%1\" alt=\"\">")
                      .arg(escapeHtml(QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()).toString(QUrl::FullyEncoded))));
}

void HTMLed::Private::insertTable()
{
    // A cancelled prompt and a text that is not a number both give 0, so the single test for less
    // than 1 catches either.
    auto ask = [&](const char *id, const QString &initial) {
        const auto typed = Prompt::current().input(language.text("table.title"), language.text(id), initial);
        return typed ? typed->trimmed().toInt() : 0;
    };
    const int rows = ask("table.rows", "2");
    if (rows < 1)
        return;
    const int columns = ask("table.columns", "2");
    if (columns < 1)
        return;
    QString html = QStringLiteral("<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\">");
    // Large entries are cut without a message: 500 rows become 100, and columns stop at 50.
    for (int r = 0; r < std::min(rows, 100); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < std::min(columns, 50); ++c)
            html += QStringLiteral("<td>&nbsp;</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // InsertHtml waits for the page and reports the change, so nothing more is needed here.
    q->InsertHtml(html);
}
