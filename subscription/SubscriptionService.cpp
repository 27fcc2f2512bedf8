/*
 * Stores a callable in three hooks obtained from Form1, each opening one dialog when called; only
 * the mailbox check receives the calling form, whose recipient grid it edits.
 */
#include "subscription/SubscriptionService.h"

#include "subscription/anabmeldung1.h"
#include "subscription/script_erstellen.h"
#include "subscription/scriptinstall.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"

void registerSubscriptionService()
{
    WindowHooks &hooks = Form1::windowHooks();
    hooks.openTemplateInstaller = [] { scriptinstall::open(); };
    hooks.openScriptGenerator = [] { script_erstellen::showModal(); };
    hooks.openSubscriptionCheck = [](Form1 *form) { anabmeldung1::showModal(form); };
}
