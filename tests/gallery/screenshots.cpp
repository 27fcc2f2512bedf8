// Renders every window of the gallery to DIR/<name>.png (default: screenshots);
// further arguments pick windows whose name starts with one of them.
#include "tests/support/WindowGallery.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

// Returns 1 when the folder cannot be made or an image cannot be saved. One failed image does not
// stop the windows after it.
int main(int argc, char **argv)
{
    // These defaults must be in place before QApplication and the web engine start; a value set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // Chromium does not start as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt takes this attribute only before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    useGermanInterface();

    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    int failed = 0;
    GallerySession session;
    for (const GalleryWindow &entry : galleryWindows()) {
        if (!only.isEmpty()
            && std::none_of(only.begin(), only.end(), [&](const QString &o) { return entry.name.startsWith(o); }))
            continue;
        QWidget *window = entry.build(session);
        showForGallery(window);
        const QString path = dir + "/" + entry.name + ".png";
        if (window->grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
            // Flushed at once, so the finished names are out even if a later window ends the
            // process.
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failed;
        }
        // Each window is handed back to the session before the next one is built.
        session.release(window);
    }
    return failed ? 1 : 0;
}
