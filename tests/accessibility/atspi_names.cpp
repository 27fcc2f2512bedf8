// Every window of the gallery as the accessibility bus shows it to a screen
// reader: each object that takes focus has a name of one line, a caption it is
// labelled by is shown and names it, a caption labels the control that takes
// the focus, and no two buttons of a page share a name. Runs on a real X display
// with the accessibility bus; prints the count of focusable and faulty objects
// per window.
#include "tests/support/AccessibilityAudit.h"
#include "tests/support/WindowGallery.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// What the bus shows of the active window, read by a client of the bus while
// this program keeps answering it.
QJsonObject readFromBus(const QWidget *window)
{
    QProcess client;
    client.start(QStringLiteral("/usr/bin/python3"),
                 {qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/accessibility/atspi_dump.py"),
                  QString::number(QCoreApplication::applicationPid()), window->windowTitle()});
    QDeadlineTimer deadline(60000);
    while (client.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        client.waitForFinished(5);
    }
    if (client.state() != QProcess::NotRunning) {
        client.kill();
        client.waitForFinished();
    }
    const QJsonObject out = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
    if (out.isEmpty())
        ADD_FAILURE() << "no answer from the bus: " << client.readAllStandardError().toStdString();
    return out;
}

QString caption(QString name)
{
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

// The faults of one page as the bus shows it.
QStringList faultsOf(const QJsonObject &bus)
{
    QStringList faults;
    QHash<QString, int> buttons;
    for (const QJsonValue &v : bus.value(QStringLiteral("focusable")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        const QString role = o.value(QStringLiteral("role")).toString();
        const QString what = QStringLiteral("%1 \"%2\" in %3").arg(role, name, o.value(QStringLiteral("path")).toString());
        if (name.trimmed().isEmpty())
            faults << what + QStringLiteral(": no name");
        if (name.contains(u'\n') || name.contains(u'\r'))
            faults << what + QStringLiteral(": line break in the name");
        // A list's name is its current entry here; its caption comes from the
        // label it is labelled by. Other controls are named by their caption.
        const bool list = role == QLatin1String("combo box");
        bool namedByCaption = !list;
        for (const QJsonValue &c : o.value(QStringLiteral("labelledBy")).toArray()) {
            const QJsonObject label = c.toObject();
            if (label.value(QStringLiteral("role")).toString() != QLatin1String("label"))
                continue;  // a group's title
            const QString text = label.value(QStringLiteral("name")).toString();
            if (text.trimmed().isEmpty())
                faults << what + QStringLiteral(": labelled by an empty caption");
            else if (list || caption(text) == caption(name))
                namedByCaption = true;
            else
                namedByCaption = false;
        }
        if (!namedByCaption)
            faults << what + (list ? QStringLiteral(": no caption") : QStringLiteral(": not named by its caption"));
        if (role == QLatin1String("push button") && !name.isEmpty() && ++buttons[name] == 2)
            faults << what + QStringLiteral(": two buttons of that name");
    }
    for (const QJsonValue &v : bus.value(QStringLiteral("captions")).toArray()) {
        const QJsonObject o = v.toObject();
        // A group's title labels all of its content; only a caption must point at a control.
        if (o.value(QStringLiteral("role")).toString() != QLatin1String("label"))
            continue;
        for (const QJsonValue &t : o.value(QStringLiteral("labelFor")).toArray()) {
            const QJsonObject target = t.toObject();
            if (!target.value(QStringLiteral("focusable")).toBool())
                faults << QStringLiteral("caption \"%1\" labels a %2 that takes no focus")
                              .arg(o.value(QStringLiteral("name")).toString(),
                                   target.value(QStringLiteral("role")).toString());
        }
    }
    return faults;
}

TEST(AtspiNamesTest, EveryFocusableObjectIsNamedByItsCaption)
{
    GallerySession session;
    std::printf("%-34s %9s %7s\n", "window", "focusable", "faulty");
    for (const GalleryWindow &entry : galleryWindows()) {
        SCOPED_TRACE(entry.name.toStdString());
        QWidget *window = entry.build(session);
        ASSERT_NE(window, nullptr);
        showForGallery(window);
        window->raise();
        window->activateWindow();
        QDeadlineTimer active(5000);
        while (!window->isActiveWindow() && !active.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Let the bridge announce the window before the client reads it.
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        const QJsonObject bus = readFromBus(window);
        const QStringList faults = faultsOf(bus);
        const int focusable = int(bus.value(QStringLiteral("focusable")).toArray().size());
        std::printf("%-34s %9d %7lld\n", qPrintable(entry.name), focusable, qlonglong(faults.size()));
        std::fflush(stdout);
        if (AccessibilityAudit::focusableControls(window) > 0) {
            EXPECT_GT(focusable, 0) << "nothing of the window on the bus";
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
        session.release(window);
    }
}

}
