#pragma once
#include <QString>
#include <functional>
#include <utility>

class Form1;

// Windows the workbench opens but does not build itself. Each hook is empty until
// the window's library sets it; a command whose hook is empty tells the user the
// window is not available (windowNotAvailable) instead of doing nothing.
//
// How a window attaches: its library sets the hook once at start, before the first
// window opens, as subscription/SubscriptionService.cpp does (called from app/main.cpp):
//     Form1::windowHooks().openScriptGenerator = [] { script_erstellen::showModal(); };
// A window built inside the workbench may instead be called directly from the command
// table (workbench/mainwindow/Form1Commands.cpp); its hook then goes. Either way, move
// the window to the attached ones in tests/subscription/test_service.cpp.
struct WindowHooks {
    // scriptinstall: the template installer, opened by the start-up window when new
    // page templates wait; it ends by showing the main window.
    std::function<void()> openTemplateInstaller;

    // script_erstellen (menu anab_php).
    std::function<void()> openScriptGenerator;
    // anabmeldung1 (menu anab_pruefen, tool-bar key anab_bar).
    std::function<void(Form1 *)> openSubscriptionCheck;
};

// The message for a window that is not attached: "Das Fenster "<name>" ist in dieser
// Programmversion nicht verfügbar."
QString windowNotAvailableText(const QString &windowName);
void windowNotAvailable(const QString &windowName);

// Runs the hook, or shows the message naming the window. True when the hook ran.
template <typename Hook, typename... Args>
bool openHookedWindow(const Hook &hook, const char *windowName, Args &&...args)
{
    if (!hook) {
        windowNotAvailable(QString::fromLatin1(windowName));
        return false;
    }
    hook(std::forward<Args>(args)...);
    return true;
}
