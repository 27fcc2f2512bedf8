/*
 * Stands in for the installer: Show creates the window without displaying it, resets the pointer,
 * shows Form1 and closes the new window, which WA_DeleteOnClose then destroys.
 */
#include "workbench/startup/scriptinstall.h"

#include "common/Forms.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/startup/frmSplash.h"

scriptinstall::scriptinstall(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scriptinstall"));
    setAttribute(Qt::WA_DeleteOnClose);
}

void scriptinstall::Show()
{
    auto *w = new scriptinstall;
    frmSplash::restoreDefaultPointer();
    defaultForm<Form1>()->show();
    w->close();
}
