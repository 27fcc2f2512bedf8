#pragma once
#include "workbench/compose/InsertDialog.h"

class QGroupBox;
class QLabel;
class QWidget;
class moxCommand3;
class moxText;

// The named anchor (a jump target inside the newsletter), in two steps on one
// window: the input step takes the name and the visible text, the hint step shows
// the link target to enter in the editor's own hyperlink dialog.
class textmarke1 : public InsertDialog {
    Q_OBJECT
public:
    explicit textmarke1(Form1 *form = nullptr, QWidget *parent = nullptr);

    // Opens a new dialog modally and destroys it afterwards.
    static void showModal(Form1 *form = nullptr);

    // The anchor as it is inserted: the name quoted, name and text HTML-escaped.
    static QString anchorHtml(const QString &name, const QString &text);
    // The link target the hint shows: "#" and the name.
    static QString jumpTarget(const QString &name);

    // "&Weiter": to the hint step. Command3: back to the input step.
    void showHint();
    void showInput();
    bool inHintStep() const { return m_hintStep; }

    QLabel *roLabel4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    moxText *txtMarke = nullptr;
    QLabel *Label6 = nullptr;
    moxText *moxText1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *sprung_text = nullptr;
    moxCommand3 *Command1 = nullptr; // "&Weiter"
    moxCommand3 *Command2 = nullptr; // "&Abbrechen"
    moxCommand3 *Command3 = nullptr; // back to the input step
    moxCommand3 *Command4 = nullptr; // "&Einfügen", in the place of Command1

private:
    void createControls();
    void updateNext();
    void insertAnchor();

    QWidget *m_inputArea = nullptr; // the boxes that Frame1 lies over
    bool m_hintStep = false;
};
