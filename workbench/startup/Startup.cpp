#include "workbench/startup/Startup.h"

#include "workbench/support/fehlerform.h"
#include "workbench/startup/frmSplash.h"
#include "workbench/startup/scriptinstall.h"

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

void openTemplateInstaller()
{
    if (installerOpener())
        installerOpener()();
    else
        scriptinstall::Show();
}

void setTemplateInstallerOpener(std::function<void()> opener) { installerOpener() = std::move(opener); }
