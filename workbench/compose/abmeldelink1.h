#pragma once
#include "workbench/compose/InsertDialog.h"

class QLabel;
class moxCommand3;
class moxText;

// The mailto unsubscribe link: a link that opens the reader's mail program with a
// message to the user's unsubscribe address; "!EMAIL!" in the subject becomes each
// recipient's address in the send run.
class abmeldelink1 : public InsertDialog {
    Q_OBJECT
public:
    explicit abmeldelink1(Form1 *form = nullptr, QWidget *parent = nullptr);

    // Opens a new dialog modally and destroys it afterwards.
    static void showModal(Form1 *form = nullptr);

    // The link as it is inserted: the address trimmed, the subject percent-encoded
    // with each "!EMAIL!" kept literal, attribute and text HTML-escaped.
    static QString linkHtml(const QString &address, const QString &subject, const QString &linkText);
    // The subject as it stands in the mailto target.
    static QString mailtoSubject(const QString &subject);

    QLabel *roLabel4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    moxText *txtAbmeldemail = nullptr;
    QLabel *Label4 = nullptr;
    moxText *txtLinktext = nullptr;
    QLabel *Label5 = nullptr;
    moxText *txtBetreff2 = nullptr;
    QLabel *Label6 = nullptr;
    moxCommand3 *Command1 = nullptr; // "&Einfügen"
    moxCommand3 *Command2 = nullptr; // "&Abbrechen"

private:
    void createControls();
    void insertLink();
};
