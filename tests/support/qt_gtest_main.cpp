// GoogleTest main with a QApplication, headless.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool g_webEngineStarted = false;

// Chromium's browser IO thread runs from the web engine's first use to the end of the program.
bool webEngineStarted()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + "/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Chrome_IOThread"))
            return true;
    }
    return false;
}

}

// Asked by LeakSanitizer at exit, in a sanitizer build. The web engine keeps much of
// its memory until the process ends, so a test that started it is checked for memory
// errors only; every other test is checked for leaks as well.
extern "C" int __lsan_is_turned_off() { return g_webEngineStarted ? 1 : 0; }

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // The browser sandbox cannot run as root; users are never root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    g_webEngineStarted = webEngineStarted();
    return result;
}
