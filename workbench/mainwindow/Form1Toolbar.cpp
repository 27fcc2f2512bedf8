/*
 * Builds the main window's tool bar in one pass and then gives its document commands their
 * shortcuts. Buttons and separators are appended in the order of the calls, so moving a call moves
 * the position. Shortcuts come last because they are attached to buttons looked up by key, and a
 * button must be on the bar before it can be found. The key strings therefore tie the two halves
 * of fill together and have to match exactly.
 */
#include "workbench/mainwindow/Form1Toolbar.h"

#include "platform/widgets/moxCoolbar2.h"
#include "workbench/mainwindow/Form1Pictures.h"

#include <QKeySequence>

namespace Form1Toolbar {

namespace {
// The desktop's key for the command, or `fallback` where the platform names none.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey command, const QKeySequence &fallback)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    // A platform may name several bindings for one command, and then all of them are kept. The
    // fallback joins only an empty list: with no platform binding for Quit, Ctrl+Q becomes the
    // single key.
    if (keys.isEmpty())
        keys << fallback;
    return keys;
}

// A key without a button on the bar is passed over silently, so a misspelt or renamed key costs
// the button its shortcut with no error.
void setKeys(moxCoolbar2 *bar, const char *key, QKeySequence::StandardKey command, const QKeySequence &fallback)
{
    if (moxCoolbarButton *b = bar->ButtonItem(QString::fromLatin1(key)))
        b->setShortcuts(standardKeys(command, fallback));
}
}

void fill(moxCoolbar2 *bar)
{
    using Form1Pictures::icon;
    // Keys and picture names pass through fromLatin1 and stay plain ASCII; tooltips and texts
    // arrive as QString because they hold umlauts.
    auto button = [bar](const char *key, const QString &tip, const char *picture, const QString &text) {
        bar->AddButton(QString::fromLatin1(key), tip, icon(QString::fromLatin1(picture)), text);
    };
    button("neu", {}, "neu", QStringLiteral("Neu"));                                                    // 1
    bar->AddSeparator();                                                                               // 2
    button("laden", QStringLiteral("Newslettertext öffnen"), "laden", QStringLiteral("Öffnen"));       // 3
    button("speichern", QStringLiteral("Newslettertext speichern unter"), "speichern",
           QStringLiteral("Speichern unter"));                                                         // 4
    button("speichern2", QStringLiteral("Newslettertext speichern"), "speichern2", {});                // 5
    bar->AddSeparator();                                                                               // 6
    button("anab_bar", QStringLiteral("An- und Abmeldungen prüfen..."), "anab",
           QStringLiteral("An/Abmeldungen"));                                                          // 7
    // Added directly rather than through the lambda, which returns nothing: the button pointer is
    // needed to hang the two menu items on it.
    moxCoolbarButton *settings = bar->AddButton(QString::fromLatin1(kSettingsButtonKey), {},
                                                icon(QStringLiteral("einstellungen")),
                                                QStringLiteral("Einstellungen"));                      // 8
    settings->AddMenuItem(QStringLiteral("ein_absender"), QStringLiteral("Einstellung des Absenders"));
    settings->AddMenuItem(QStringLiteral("ein_upload"), QStringLiteral("Einstellungen für den Bilder-Upload"));
    bar->AddSeparator();                                                                               // 9
    button("upda", QStringLiteral("Online-Update"), "update", QStringLiteral("Update"));               // 10
    button("info", QStringLiteral("Copyright"), "info", {});                                           // 11
    button("helpi", {}, "hilfe", {});                                                                  // 12
    bar->AddSeparator();                                                                               // 13
    button("beenden", QStringLiteral("Programm beenden"), "beenden", {});                              // 14

    // The document commands have no menu entry; the keyboard reaches them by these keys.
    setKeys(bar, "neu", QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    setKeys(bar, "laden", QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    setKeys(bar, "speichern", QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Save belongs to "speichern2" and SaveAs to "speichern"; the similar keys are easily swapped.
    setKeys(bar, "speichern2", QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    setKeys(bar, "helpi", QKeySequence::HelpContents, QKeySequence(Qt::Key_F1));
    // The menu's "Programm beenden..." neither asks nor empties the images folder as this key does.
    setKeys(bar, "beenden", QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

}
