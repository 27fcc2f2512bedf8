#include "workbench/startup/Startup.h"

#include "common/Forms.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"
#include "workbench/startup/frmSplash.h"
#include "workbench/support/fehlerform.h"

void startProgram()
{
    fehlerform::installAsErrorReport();
    auto *splash = new frmSplash;
    splash->show();
}

void openTemplateInstaller()
{
    if (openHookedWindow(Form1::windowHooks().openTemplateInstaller, "scriptinstall"))
        return;
    // Without the installer the templates stay where they are; the program still starts.
    frmSplash::restoreDefaultPointer();
    defaultForm<Form1>()->show();
}
