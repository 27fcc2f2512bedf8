// Loaded into a program by Qt (QT_QPA_GENERIC_PLUGINS=orvaneprobe): once the
// program's main window ("Form1") is shown and the events queued with it are done,
// prints its title and ends the program normally. A dialog or message box that
// shows first ends it with exit code 3 after printing its title and text.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class MainWindowProbe : public QObject {
public:
    MainWindowProbe() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || m_done)
            return false;
        if (auto *dialog = qobject_cast<QDialog *>(w)) {
            const auto *box = qobject_cast<QMessageBox *>(dialog);
            std::fprintf(stderr, "probe: a %s came up before the main window: \"%s\" %s\n",
                         dialog->metaObject()->className(), qPrintable(dialog->windowTitle()),
                         box ? qPrintable(box->text()) : "");
            std::fflush(stderr);
            std::_Exit(3);
        }
        if (w->objectName() == QLatin1String("Form1")) {
            m_done = true;
            // Queued behind what showing the window posted.
            QMetaObject::invokeMethod(
                this,
                [w] {
                    std::printf("probe: main window shown: %s (%dx%d)\n", qPrintable(w->windowTitle()),
                                w->width(), w->height());
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

class MainWindowProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "orvaneprobe.json")
public:
    QObject *create(const QString &, const QString &) override { return new MainWindowProbe; }
};

}

#include "MainWindowProbe.moc"
