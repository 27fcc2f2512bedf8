#pragma once
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// Menu decorator: captions may start with the codes "@B" (bold) and "@I"
// (italic), in any order; the codes are not shown.
class tssOfficeMenu {
public:
    struct Caption {
        QString text;
        bool bold = false;
        bool italic = false;
    };
    static Caption parse(const QString &caption);
    // Sets the action's text and font from a coded caption.
    static void apply(QAction *action, const QString &caption);
    // Applies the codes to every entry of a menu bar or menu, submenus included.
    static void decorate(QMenuBar *bar);
    static void decorate(QMenu *menu);
};
