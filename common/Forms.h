#pragma once
#include <QPointer>
#include <QApplication>
#include <QWidget>

class QDialog;

// Closes every top-level window once, shown or hidden, in creation order; the
// program ends when none remains. Safe from inside a modal dialog or nested event
// loop: windows are hidden and deleted later, never under their own running code,
// and every running event loop is told to end. A network transfer still running
// is ended first, and none starts afterwards.
void UnloadAllForms();

// True while UnloadAllForms runs or after it ran (windows should not veto then).
bool isUnloadingAllForms();

// Tests: the step that ends the program (default: QCoreApplication::quit).
void setQuitFunction(void (*fn)());
void resetUnloadState();

// Marks a window as running a handler that yields to the message loop (pauses,
// transfers). UnloadAllForms hides such a window at once but deletes it only when
// the last marker goes away, so it is never destroyed under its own running code.
class FormBusy {
public:
    explicit FormBusy(QWidget *window);
    ~FormBusy();
    FormBusy(const FormBusy &) = delete;
    FormBusy &operator=(const FormBusy &) = delete;

private:
    QPointer<QWidget> m_window;
};

// A window that wants a last word before UnloadAllForms closes it.
class UnloadAware {
public:
    virtual ~UnloadAware() = default;
    virtual void aboutToUnload() {}
};

// Shows a dialog made with new modally and destroys it once it has closed. It
// lives on the heap because UnloadAllForms may close it from inside its own exec();
// the unload then deletes it itself (later, or when its busy handler ends). Returns
// exec()'s result.
int execAndDelete(QDialog *dialog);

// Call first in the destructor of a window whose controls call back into it (a
// validator, a handler of their focus-out): hides the window and deletes its
// controls while it is still whole. Left to the base class, both happen after the
// window's own members are gone, and a control with the focus reports losing it
// on the way.
void releaseControls(QWidget *window);

// The single default instance of a window class, created on first use.
template <class T>
T *defaultForm()
{
    static QPointer<T> instance;
    if (!instance)
        instance = new T();
    return instance;
}

// The default instance when it exists, nullptr otherwise (no creation).
template <class T>
T *existingForm()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}
