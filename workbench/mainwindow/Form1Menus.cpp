/*
 * Turns a flat table of levels, names and captions into nested menus in a single pass. A list of
 * the currently open menus acts as a stack: each entry first cuts it to its own level, then joins
 * the last menu left, or the bar at level 0. Named entries are stored by name and in table order,
 * which is how other code finds the actions to connect.
 */
#include "workbench/mainwindow/Form1Menus.h"

#include "platform/widgets/tssOfficeMenu.h"

#include <QMenu>
#include <QMenuBar>
#include <iterator>

namespace {

// The menu tree, flat: a level-n entry followed by level-(n+1) entries is a submenu.
// An entry without a name is a separator line.
struct Entry {
    // Depth below the bar, where 0 is an entry of the bar itself. It may rise by at most one from
    // a named entry to the next, or there would be no menu to hold the deeper one.
    int level;
    const char *name;
    const char16_t *caption;
};

// Names must be unique: a repeated one would replace the earlier action in the hash but appear
// twice in the list of names. Separators need level 1 or deeper, because they are added to an open
// menu.
constexpr Entry kMenus[] = {
    {0, "dateii", u"&Datei"},
    {1, "impo", u"&Import"},
    {2, "nuremail", u"Nur &eMail-Adressen..."},
    {2, "emailmit", u"eMail-Adressen mit &Anrede usw..."},
    {1, "expo", u"&Export der Empfängerdaten..."},
    {1, "", u"-"},
    {1, "absende", u"&Absenderliste"},
    {1, "", u"-"},
    {1, "onupda", u"@B@IOnline-&Update starten..."},
    {1, "", u"-"},
    {1, "beende", u"Programm &beenden..."},
    {0, "newsl", u"&Newsletter"},
    {1, "uplo", u"@BLokale Bilder &uploaden"},
    {1, "", u"-"},
    {1, "textmarke", u"&Textmarke (Anker) einfügen"},
    {1, "", u"-"},
    {1, "fel", u"&Felder einfügen"},
    {2, "fel1", u"<ANREDE>"},
    {2, "fel2", u"<VORNAME>"},
    {2, "fel3", u"<NACHNAME>"},
    {2, "fel4", u"<EMAIL>"},
    {2, "", u"-"},
    {2, "fel5", u"<ANREDE> <VORNAME> <NACHNAME>"},
    {2, "fel6", u"<ANREDE> <NACHNAME>"},
    {2, "", u"-"},
    {2, "fel7", u"<EMPFAENGER_ANZAHL>"},
    {1, "datumein", u"&Datum einfügen"},
    {2, "da0", u"DD.MM.YY"},
    {2, "da1", u"DD.MM.YYYY"},
    {2, "da2", u"Wochentag, den DD.MM.YYYY"},
    {1, "", u"-"},
    {1, "abmelde", u"&Abmeldefunktion einfügen"},
    {1, "ablink1", u"Abmelde&link zum Script einfügen"},
    {1, "", u"-"},
    {1, "vorla", u"&Vorlagen"},
    {2, "vorlagemachen", u"&Eigene Vorlage entwerfen"},
    {2, "eigenevor", u"Eigene Vorlage &verwenden"},
    {2, "", u"-"},
    {2, "nvor1", u"Newsletter Vorlage &1"},
    {2, "nvor2", u"Newsletter Vorlage &2"},
    {2, "nvor3", u"Newsletter Vorlage &3"},
    {2, "nvor4", u"Newsletter Vorlage &4"},
    {2, "nvor5", u"Newsletter Vorlage &5"},
    {2, "", u"-"},
    {2, "teilvor", u"&Teilvorlagen"},
    {3, "headerentwi", u"&Header entwickeln"},
    {3, "headereinf", u"Header &einfügen"},
    {3, "", u"-"},
    {3, "hauptent", u"Haupt&teil entwickeln"},
    {3, "haupteinf", u"Hauptteil e&infügen"},
    {3, "", u"-"},
    {3, "footerent", u"&Footer entwickeln"},
    {3, "footereinf", u"Footer ei&nfügen"},
    {0, "vorsch", u"&Vorschau"},
    {1, "nl_vorsch", u"&Vorschau des Newsletters"},
    {0, "extraaa", u"E&xtras"},
    {1, "anab_php", u"An- und Abmeldescript PHP erstellen"},
    {1, "", u"-"},
    {1, "anab_pruefen", u"An- und Abmeldungen prüfen..."},
    {0, "fra", u"&?"},
    {1, "hil1", u"&Hilfe"},
    {1, "", u"-"},
    {1, "zumforum", u"&Forum zum Programm"},
    {1, "", u"-"},
    {1, "cop1", u"@B@I&Copyright"},
};

}

Form1Menus::Form1Menus(QMenuBar *bar, QObject *parent) : QObject(parent)
{
    const int count = int(std::size(kMenus));
    QList<QMenu *> open; // open[n] takes the entries of level n + 1
    for (int i = 0; i < count; ++i) {
        const Entry &e = kMenus[i];
        // Closes the menus that ended before this entry. After "emailmit" (level 2) the list holds
        // dateii and impo; "expo" (level 1) cuts it to dateii, so it lands there.
        open.resize(e.level);
        const QString name = QString::fromLatin1(e.name);
        if (name.isEmpty()) {
            // Leaves before the registration below, so separators have no action that can be
            // looked up.
            open.last()->addSeparator();
            continue;
        }
        const QString caption = QString::fromUtf16(e.caption);
        // The bounds test comes first so that the last entry, "cop1", does not read past the
        // table. "impo" (1) is followed by level 2 and becomes a submenu; "expo" is followed by
        // level 1 and becomes a plain action.
        const bool hasChildren = i + 1 < count && kMenus[i + 1].level > e.level;
        QAction *action;
        if (hasChildren) {
            auto *menu = e.level == 0 ? new QMenu(bar) : new QMenu(open.last());
            menu->setObjectName(name);
            if (e.level == 0)
                bar->addMenu(menu);
            else
                open.last()->addMenu(menu);
            // The action standing for the submenu in its parent. It is registered like the others,
            // and its menu() is what tells it from a command entry.
            action = menu->menuAction();
            // The list has exactly e.level elements here, so the new menu lands at index e.level,
            // where its children expect it.
            open.append(menu);
        } else {
            action = new QAction(e.level == 0 ? static_cast<QObject *>(bar) : open.last());
            if (e.level == 0)
                bar->addAction(action);
            else
                open.last()->addAction(action);
        }
        tssOfficeMenu::apply(action, caption);
        action->setObjectName(name);
        m_actions.insert(name, action);
        m_names << name;
    }
}
