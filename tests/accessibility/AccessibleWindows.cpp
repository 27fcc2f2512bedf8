/*
 * Gives the accessibility tests a list of named windows, each with a function that opens it and
 * one that closes it. Form1 is created on first use and lives as long as this object; the others
 * pass through m_window one at a time, so opening one deletes its predecessor. The functions
 * capture this, so the list must not be used after the object is gone.
 */
#include "tests/accessibility/AccessibleWindows.h"

#include "subscription/anabmeldung1.h"
#include "subscription/emailanab_konto.h"
#include "subscription/script_erstellen.h"
#include "workbench/compose/nl_vorschau.h"
#include "workbench/compose/uploadmessage.h"
#include "workbench/compose/vorschau_text.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/recipients/export1.h"
#include "workbench/recipients/import1.h"
#include "workbench/recipients/import2.h"
#include "workbench/recipients/hinedit.h"
#include "workbench/sending/frmLog.h"
#include "workbench/sending/uebertragung_ok.h"
#include "workbench/settings/absenderliste.h"
#include "workbench/support/copyright1.h"
#include "workbench/support/fehlerform.h"

#include "common/Settings.h"

#include <QCoreApplication>

AccessibleWindows::AccessibleWindows() = default;

AccessibleWindows::~AccessibleWindows()
{
    // Goes before m_form, because several of these windows are built with the main window as their
    // argument.
    m_window.reset();
    m_form.reset();
    // Carries out pending deleteLater() calls now, without needing an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Form1 *AccessibleWindows::mainWindow()
{
    if (!m_form) {
        m_form = std::make_unique<Form1>();
        m_form->ensureLoaded();
    }
    return m_form.get();
}

QList<AccessibleWindows::Entry> AccessibleWindows::entries()
{
    auto own = [this](QWidget *w) {
        // The new window is already built when reset() deletes the previous one, so both exist for
        // a moment.
        m_window.reset(w);
        return w;
    };
    auto closeOwn = [this] { m_window.reset(); };
    // Form1 is hidden rather than deleted because later entries build on it. Its close function
    // uses m_form directly, so its open function must have run first.
    return {
        {QStringLiteral("Form1"), [this] { return static_cast<QWidget *>(mainWindow()); }, [this] { m_form->hide(); }},
        {QStringLiteral("hinedit"),
         [=] {
             auto *d = new hinedit;
             d->Command1->show();  // as the add command opens it
             return own(d);
         },
         closeOwn},
        {QStringLiteral("absenderliste"), [=, this] { return own(new absenderliste(mainWindow())); }, closeOwn},
        {QStringLiteral("import1"), [=] { return own(new import1); }, closeOwn},
        {QStringLiteral("import2"), [=] { return own(new import2); }, closeOwn},
        {QStringLiteral("export1"), [=] { return own(new export1); }, closeOwn},
        {QStringLiteral("copyright1"), [=] { return own(new copyright1); }, closeOwn},
        {QStringLiteral("fehlerform"), [=] { return own(new fehlerform); }, closeOwn},
        {QStringLiteral("frmLog"), [=] { return own(new frmLog); }, closeOwn},
        {QStringLiteral("uebertragung_ok"), [=] { return own(new uebertragung_ok(QStringLiteral("Betreff"))); },
         closeOwn},
        {QStringLiteral("nl_vorschau"), [=, this] { return own(new nl_vorschau(mainWindow())); }, closeOwn},
        {QStringLiteral("vorschau_text"), [=, this] { return own(new vorschau_text(mainWindow())); }, closeOwn},
        {QStringLiteral("uploadmessage"), [=] { return own(new uploadmessage); }, closeOwn},
        {QStringLiteral("script_erstellen"), [=] { return own(new script_erstellen); }, closeOwn},
        {QStringLiteral("anabmeldung1"),
         [=, this] {
             // With no mailbox the window would open the account dialog first.
             Settings::set(QStringLiteral("POP3"), QStringLiteral("Server"), QStringLiteral("pop.example.org"));
             // The server name is written when this entry is opened, not when the list is built,
             // and closing the window does not remove it.
             return own(new anabmeldung1(mainWindow()));
         },
         closeOwn},
        {QStringLiteral("emailanab_konto"), [=] { return own(new emailanab_konto); }, closeOwn},
    };
}
