#pragma once
#include "workbench/compose/InsertDialog.h"

class QLabel;
class moxCommand3;
class moxText;

// The unsubscribe link to a web address (such as the generated sign-up script),
// with the link text "Abmelden"; the box's own button opens the address to test it.
class abmeldelink2 : public InsertDialog {
    Q_OBJECT
public:
    explicit abmeldelink2(Form1 *form = nullptr, QWidget *parent = nullptr);

    // Opens a new dialog modally and destroys it afterwards.
    static void showModal(Form1 *form = nullptr);

    // The link as it is inserted, the address HTML-escaped in its attribute.
    static QString linkHtml(const QString &address);
    // True for an http or https address with a host: the only ones "Link testen" opens.
    static bool isTestableAddress(const QString &address);
    static QString refusedTestText();

    // "Link testen": opens the address in the browser, or says why it does not; the dialog stays.
    void testLink();

    QLabel *roLabel4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    moxText *moxText1 = nullptr;
    moxCommand3 *Command1 = nullptr; // "&Abbrechen"
    moxCommand3 *Command2 = nullptr; // "&Einfügen"

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void insertLink();
};
