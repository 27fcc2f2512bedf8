#include "workbench/mainwindow/Form1Commands.h"

#include "common/Forms.h"
#include "common/Product.h"
#include "common/Shell.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxTabStrip.h"
#include "workbench/compose/Attachments.h"
#include "workbench/compose/CompositionInserts.h"
#include "workbench/compose/DocumentCommands.h"
#include "workbench/compose/nl_vorschau.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/Form1Toolbar.h"
#include "workbench/mainwindow/WindowHooks.h"
#include "workbench/recipients/export1.h"
#include "workbench/recipients/import1.h"
#include "workbench/recipients/import2.h"
#include "workbench/settings/absenderliste.h"
#include "workbench/support/copyright1.h"

#include <QAction>
#include <QDebug>
#include <QMenu>

namespace {
// Both numbers go straight to moxTabStrip1->setSelectedTab, so they have to change together with
// the order of the tabs.
constexpr int kSettingsTab = 2;
constexpr int kUploadTab = 3;

struct Command {
    const char *name;
    std::function<void()> run;
    const char *menuEntry = nullptr;  // the menu entry that runs the same command
};
}

// The form is also the QObject parent and deletes this object, so m_form needs no null test later.
Form1Commands::Form1Commands(Form1 *form) : QObject(form), m_form(form)
{
    createMenuCommands();
    createToolbarCommands();
    // Tested after both building steps, so one warning lists menu and tool-bar mismatches
    // together. The program carries on: a mismatched name only means that its entry or command
    // stays without effect.
    if (!m_unmatched.isEmpty())
        qWarning() << "Form1: menu entries or tool-bar keys without a command:" << m_unmatched;
}

// Works in two passes: the first connects each table row to its action, the second looks for menu
// entries that no row named.
void Form1Commands::createMenuCommands()
{
    Form1 *f = m_form;
    DocumentCommands *document = f->documentCommands();
    CompositionInserts *inserts = f->compositionInserts();
    // The lambdas copy the pointers document and inserts, so those objects must not be replaced
    // while the menu is in use. Attachments and the window hook are looked up at the click instead
    // and may be set later.
    const Command commands[] = {
        // &Datei
        {"nuremail", [] { import2::showModal(); }},
        {"emailmit", [] { import1::showModal(); }},
        {"expo", [] { export1::showModal(); }},
        {"absende", [f] { absenderliste::showModal(f); }},
        {"onupda", [document] { document->onlineUpdate(); }},
        // Ends at once, without a question and without emptying images (unlike the tool bar).
        {"beende", [f] {
             // A true answer ends the command here and leaves the forms loaded.
             if (!f->refuseWhileBusy())
                 UnloadAllForms();
         }},
        // &Newsletter
        {"uplo", [f] { f->attachments()->uploadLocalImages(); }},
        {"textmarke", [inserts] { inserts->openAnchorDialog(); }},
        {"fel1", [inserts] { inserts->insertMarker(QStringLiteral("fel1")); }},
        {"fel2", [inserts] { inserts->insertMarker(QStringLiteral("fel2")); }},
        {"fel3", [inserts] { inserts->insertMarker(QStringLiteral("fel3")); }},
        {"fel4", [inserts] { inserts->insertMarker(QStringLiteral("fel4")); }},
        {"fel5", [inserts] { inserts->insertMarker(QStringLiteral("fel5")); }},
        {"fel6", [inserts] { inserts->insertMarker(QStringLiteral("fel6")); }},
        {"fel7", [inserts] { inserts->insertMarker(QStringLiteral("fel7")); }},
        {"da0", [inserts] { inserts->insertDate(QStringLiteral("da0")); }},
        {"da1", [inserts] { inserts->insertDate(QStringLiteral("da1")); }},
        {"da2", [inserts] { inserts->insertDate(QStringLiteral("da2")); }},
        {"abmelde", [inserts] { inserts->openUnsubscribeMailDialog(); }},
        {"ablink1", [inserts] { inserts->openUnsubscribeScriptDialog(); }},
        {"vorlagemachen", [inserts] { inserts->openOwnTemplateEditor(); }},
        {"eigenevor", [inserts] { inserts->loadTemplate(0); }},
        {"nvor1", [inserts] { inserts->loadTemplate(1); }},
        {"nvor2", [inserts] { inserts->loadTemplate(2); }},
        {"nvor3", [inserts] { inserts->loadTemplate(3); }},
        {"nvor4", [inserts] { inserts->loadTemplate(4); }},
        {"nvor5", [inserts] { inserts->loadTemplate(5); }},
        {"headerentwi", [inserts] { inserts->openPartEditor(QStringLiteral("header")); }},
        {"headereinf", [inserts] { inserts->insertPart(QStringLiteral("header")); }},
        {"hauptent", [inserts] { inserts->openPartEditor(QStringLiteral("haupt")); }},
        {"haupteinf", [inserts] { inserts->insertPart(QStringLiteral("haupt")); }},
        {"footerent", [inserts] { inserts->openPartEditor(QStringLiteral("footer")); }},
        {"footereinf", [inserts] { inserts->insertPart(QStringLiteral("footer")); }},
        // &Vorschau
        {"nl_vorsch", [f] { nl_vorschau::showModal(f); }},
        // E&xtras
        {"anab_php", [] { openHookedWindow(Form1::windowHooks().openScriptGenerator, "script_erstellen"); }},
        {"anab_pruefen", [document] { document->checkSubscriptions(); }},
        // &?
        {"hil1", [document] { document->openHelp(); }},
        {"zumforum", [document] { document->openForum(); }},
        {"cop1", [this] { showAbout(); }},
    };

    QStringList wired;
    for (const Command &c : commands) {
        const QString name = QString::fromLatin1(c.name);
        QAction *action = f->menuAction(name);
        if (!action) {
            // A row naming an entry that does not exist is recorded and skipped, because there is
            // no action to connect.
            m_unmatched << name;
            continue;
        }
        // With this as context the connection ends when this object is destroyed. The checked flag
        // of triggered is dropped, since run takes no argument.
        connect(action, &QAction::triggered, this, c.run);
        wired << name;
    }
    // Every entry that is no submenu needs a command.
    for (const QString &name : f->menuActionNames()) {
        // Used without a null test, which relies on menuActionNames and menuAction answering from
        // the same menu. For example "impo" opens a submenu and passes without a command, while
        // "expo" would be reported if its row were removed.
        const QAction *action = f->menuAction(name);
        if (!action->menu() && !wired.contains(name))
            m_unmatched << name;
    }
}

void Form1Commands::createToolbarCommands()
{
    Form1 *f = m_form;
    DocumentCommands *document = f->documentCommands();
    const Command buttons[] = {
        {"neu", [document] { document->newDocument(); }},
        {"laden", [document] { document->openDocument(); }},
        {"speichern", [document] { document->saveDocumentAs(); }},
        {"speichern2", [document] { document->quickSave(); }},
        {"anab_bar", [document] { document->checkSubscriptions(); }, "anab_pruefen"},
        {"upda", [document] { document->onlineUpdate(); }, "onupda"},
        {"info", [this] { showAbout(); }, "cop1"},
        {"helpi", [document] { document->openHelp(); }, "hil1"},
        {"beenden", [document] { document->quitFromToolbar(); }},
    };
    // The drop-down of the settings button (which has no command of its own).
    const Command items[] = {
        {"ein_absender", [f] { f->moxTabStrip1->setSelectedTab(kSettingsTab); }},
        {"ein_upload", [f] { f->moxTabStrip1->setSelectedTab(kUploadTab); }},
    };
    for (const Command &c : buttons) {
        const QString name = QString::fromLatin1(c.name);
        if (!f->Coolbar1->ButtonItem(name))
            m_unmatched << name;
        m_buttons.insert(name, c.run);
        if (c.menuEntry) {
            m_menuEntryOf.insert(name, QString::fromLatin1(c.menuEntry));
            if (!f->menuAction(QString::fromLatin1(c.menuEntry)))
                m_unmatched << QString::fromLatin1(c.menuEntry);
        }
    }
    for (const Command &c : items)
        m_buttonItems.insert(QString::fromLatin1(c.name), c.run);
    m_tabOf.insert(QStringLiteral("ein_absender"), kSettingsTab);
    m_tabOf.insert(QStringLiteral("ein_upload"), kUploadTab);
    for (int i = 1; i <= f->Coolbar1->ButtonCount(); ++i) {
        const moxCoolbarButton *b = f->Coolbar1->ButtonItem(i);
        if (!b->isSeparator() && b->Key() != QLatin1String(Form1Toolbar::kSettingsButtonKey)
            && !m_buttons.contains(b->Key()))
            m_unmatched << b->Key();
    }
    connect(f->Coolbar1, &moxCoolbar2::ButtonClick, this, &Form1Commands::buttonClick);
    connect(f->Coolbar1, &moxCoolbar2::MenuClick, this, &Form1Commands::menuClick);
}

Form1Commands::KeyboardRoute Form1Commands::keyboardRoute(const QString &key) const
{
    KeyboardRoute route;
    route.menuEntry = m_menuEntryOf.value(key);
    if (const moxCoolbarButton *b = m_form->Coolbar1->ButtonItem(key))
        route.keys = b->Shortcuts();
    // A settings page is reached by its tab's access key.
    if (const int tab = m_tabOf.value(key))
        if (const QKeySequence k = QKeySequence::mnemonic(m_form->moxTabStrip1->tabText(tab - 1)); !k.isEmpty())
            route.keys << k;
    return route;
}

// An unknown key yields an empty function, which tests false, so the click does nothing. That is
// also what happens for the settings button. The function is run from a copy, not from inside the
// hash.
void Form1Commands::buttonClick(const QString &key)
{
    if (const auto run = m_buttons.value(key))
        run();
}

// The item key alone picks the command, so keys must be unique across the drop-downs of all
// buttons.
void Form1Commands::menuClick(int /*buttonIndex*/, const QString &itemKey)
{
    if (const auto run = m_buttonItems.value(itemKey))
        run();
}

void Form1Commands::showAbout() { copyright1::showModal(); }
