/*
 * Builds the message for a window that is not attached and shows it; the text can also be had
 * without opening a box.
 */
#include "workbench/mainwindow/WindowHooks.h"

#include "common/Prompt.h"

QString windowNotAvailableText(const QString &windowName)
{
    return QStringLiteral("Das Fenster \"%1\" ist in dieser Programmversion nicht verfügbar.").arg(windowName);
}

void windowNotAvailable(const QString &windowName)
{
    MsgBox(windowNotAvailableText(windowName), Prompt::Buttons::Ok, Prompt::Icon::Information);
}
