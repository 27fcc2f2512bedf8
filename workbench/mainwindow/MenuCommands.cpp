/*
 * Connects menu actions of the main window to the windows or web page they open, and registers
 * openers by window name for the compose modules. All wiring happens in the constructor; the
 * methods afterwards just open their target. The form is also the QObject parent, so this object
 * does not outlive it.
 */
#include "workbench/mainwindow/MenuCommands.h"
#include "workbench/compose/CompositionInserts.h"
#include "workbench/compose/DocumentCommands.h"
#include "workbench/compose/eigene_vorlage1.h"
#include "workbench/compose/teilvorlage1.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/support/copyright1.h"
#include "workbench/compose/nl_vorschau.h"

#include "common/Product.h"
#include "common/Shell.h"

#include <QAction>
#include <QPointer>

MenuCommands::MenuCommands(Form1 *form) : QObject(form), m_form(form)
{
    // An action the menu does not have comes back as null and is left unconnected.
    if (QAction *preview = form->menuAction("nl_vorsch"))
        connect(preview, &QAction::triggered, this, &MenuCommands::showPreview);
    if (QAction *forum = form->menuAction("zumforum"))
        connect(forum, &QAction::triggered, this, &MenuCommands::openForum);
    if (QAction *about = form->menuAction("cop1"))
        connect(about, &QAction::triggered, this, &MenuCommands::showAbout);
    // The tool-bar key "info" opens the same About box.
    DocumentCommands::setWindowOpener(QStringLiteral("copyright1"), [] { copyright1::showModal(); });
    // The openers are registered outside this object and may still be there when the form is gone.
    // QPointer then turns null, where a plain pointer would dangle.
    const QPointer<Form1> target(form);
    CompositionInserts::setWindowOpener(QStringLiteral("eigene_vorlage1"), [target](const QString &, const QString &) {
        eigene_vorlage1::showModal(target.data());
    });
    CompositionInserts::setWindowOpener(QStringLiteral("teilvorlage1"),
                                        [target](const QString &caption, const QString &key) {
                                            teilvorlage1::showModal(caption, key, target.data());
                                        });
}

void MenuCommands::showPreview() { nl_vorschau::showModal(m_form); }

void MenuCommands::openForum() { CallWebsite(Product::ForumPageAddress()); }

void MenuCommands::showAbout() { copyright1::showModal(); }
