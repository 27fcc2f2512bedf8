#include "common/ProgramFolder.h"
#include "common/Product.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTranslator>
#include <unistd.h>

#ifdef ORVANE_HAVE_WORKBENCH
#include "workbench/Startup.h"
#endif
#ifdef ORVANE_HAVE_SUBSCRIPTION
#include "subscription/SubscriptionService.h"
#endif

int main(int argc, char **argv)
{
    // The browser sandbox cannot run as root; users are never root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(Product::name());
    QApplication::setApplicationVersion(Product::version());
    // Desktops match the windows to the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane-newsletter"));

    // Qt's own texts ("Ja", "Nein", "Abbrechen") in German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    ProgramFolder::initialize(app.arguments());

#ifdef ORVANE_HAVE_SUBSCRIPTION
    registerSubscriptionService();
#endif
#ifdef ORVANE_HAVE_WORKBENCH
    startProgram();
#else
    QMainWindow w;
    w.setWindowTitle(Product::caption());
    w.setCentralWidget(new QLabel(Product::caption()));
    w.resize(640, 400);
    w.show();
#endif
    return app.exec();
}
