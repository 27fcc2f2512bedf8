#include "common/ProgramFolder.h"
#include "common/ProgramFolderLock.h"
#include "common/Prompt.h"
#include "common/Product.h"

#include "subscription/SubscriptionService.h"
#include "subscription/TemplateShipment.h"
#include "workbench/startup/Startup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <unistd.h>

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
    // The installed icon in the title bars and the task bar.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvane-newsletter")));

    // Qt's own texts ("Ja", "Nein", "Abbrechen") in German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    ProgramFolder::initialize(app.arguments());
    // A second copy on the same folder says so and opens no window.
    if (const QString refusal = ProgramFolderLock::acquire(); !refusal.isEmpty()) {
        MsgBox(refusal, Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return 1;
    }

    registerSubscriptionService();
    // New page templates go into the program folder before the start-up window looks for them.
    TemplateShipment::shipAtStart();
    startProgram();
    return app.exec();
}
