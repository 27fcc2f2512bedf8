/*
 * Opens the start-up window and the template installer; the error report is installed before the
 * first window is built, so errors from there on reach it.
 */
#include "workbench/Startup.h"

#include "workbench/fehlerform.h"
#include "workbench/frmSplash.h"
#include "workbench/scriptinstall.h"

namespace {
std::function<void()> &installerOpener()
{
    static std::function<void()> opener;
    return opener;
}
}

void startProgram()
{
    fehlerform::installAsErrorReport();
    auto *splash = new frmSplash;
    splash->show();
}

// Without an opener set, scriptinstall's own window opens.
void openTemplateInstaller()
{
    if (installerOpener())
        installerOpener()();
    else
        scriptinstall::Show();
}

void setTemplateInstallerOpener(std::function<void()> opener) { installerOpener() = std::move(opener); }
