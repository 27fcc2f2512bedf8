#pragma once
// Shared by the recipient-list, recipient-dialog and search tests: a main window
// loaded from a given emails.dat, a scripted prompt, and a way to act inside the
// modal recipient dialog.
#include "tests/support/ModalWindow.h"
#include "common/Forms.h"
#include "common/ProgramFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/recipients/RecipientList.h"
#include "workbench/recipients/RecipientSearch.h"
#include "workbench/recipients/hinedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <optional>

inline const QByteArray kThreeRows = "Wahr;anna@example.org;Anna;Berg;Frau\r\n"
                                     "Falsch;bert@example.org;Bert;Acker;Herr\r\n"
                                     "Wahr;carl@example.org;Carl;Moor;Herr Dr.\r\n";

// Types text into a widget key by key, as the keyboard would.
inline void typeKeys(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        const int key = c == u';' ? int(Qt::Key_Semicolon) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

inline void pressKey(QWidget *target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

struct RecipientWindow {
    TestEnvironment env;
    ScriptedPrompt prompt;
    Form1 *form = nullptr;

    // Writes emails.dat (nullopt: no file) and loads the main window.
    explicit RecipientWindow(const std::optional<QByteArray> &file = kThreeRows)
    {
        if (file)
            env.writeFile("emails.dat", *file);
        form = defaultForm<Form1>();
        form->ensureLoaded();
    }
    ~RecipientWindow()
    {
        delete existingForm<hinedit>();
        delete form;
    }

    moxDataGrid *grid() const { return form->Grid1; }
    RecipientList *list() const { return form->recipientList(); }
    QByteArray stored() const { return env.readFile("emails.dat"); }
    QString rowLine(int row) const { return grid()->RowText(row).replace(u'\t', u';'); }
    QStringList rowLines() const
    {
        QStringList out;
        for (int r = 1; r <= grid()->Rows(); ++r)
            out << rowLine(r);
        return out;
    }
    QString labels() const { return form->Label9->text() + " | " + form->Label2->text(); }

    // Runs `act` on the recipient dialog as soon as a modal one shows, then
    // starts `open` (which shows it). The dialog is cancelled should `act` leave
    // it open, so a fault cannot hang the test. False when no dialog showed.
    bool inDialog(const std::function<void()> &open, const std::function<void(hinedit *)> &act)
    {
        return inModal<hinedit>(open, act);
    }
};
