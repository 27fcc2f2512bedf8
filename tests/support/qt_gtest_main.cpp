// GoogleTest main with a QApplication, headless.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool g_leakCheckOff = false;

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

// On an X display Qt opens a GL context through Mesa, whose driver keeps memory to the
// end and is unloaded before the leak check, so its leaks cannot be told apart.
bool mesaLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libGLX_mesa");
}

}

// Asked by LeakSanitizer at exit, in a sanitizer build. The web engine keeps much of its
// memory until the process ends, and so does Mesa: a test that started either is checked
// for memory errors and undefined behaviour only, every other test for leaks as well.
extern "C" int __lsan_is_turned_off() { return g_leakCheckOff ? 1 : 0; }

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
    g_leakCheckOff = webEngineStarted() || mesaLoaded();
    return result;
}
