#pragma once
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

class QLabel;
class moxText;
class moxDataGrid;
class moxCommand3;
class xpCheck;

// The recipient dialog: adds a recipient as the first row of the recipient grid
// or writes the dialog's fields into the grid's current row. The opener sets the
// headline, the caption and which action button shows.
class hinedit : public QDialog {
    Q_OBJECT
public:
    explicit hinedit(QWidget *parent = nullptr);
    ~hinedit() override;

    // The grid the action buttons write to.
    void setGrid(moxDataGrid *grid) { m_grid = grid; }
    moxDataGrid *grid() const { return m_grid; }

    // Empty fields and an unticked mark (before an add).
    void clearFields();
    // Fields from row `row` of the grid; the mark box follows only "Wahr" and "Falsch".
    void fillFromRow(int row);

    // The send mark text for the ticked state of Eintrag1.
    QString sendMark() const;
    // The row text built from the fields: mark, address, first name, last name,
    // salutation, joined by TAB.
    QString rowText() const;

    // Hint shown when a box refuses a character.
    static QString refusedHint();
    // Hint naming the first character of `text` the list file cannot store; ""
    // when it can store them all.
    static QString unstorableHint(QStringView text);
    // The hint last shown ("" when none since the dialog was made).
    QString lastHint() const { return m_lastHint; }

    QLabel *Label3 = nullptr;
    moxText *txtEmail = nullptr;
    moxText *txtVorname = nullptr;
    moxText *txtNachname = nullptr;
    moxText *txtAnrede = nullptr;
    xpCheck *Eintrag1 = nullptr;
    QLabel *Label4 = nullptr;
    moxCommand3 *Command1 = nullptr;
    moxCommand3 *Command3 = nullptr;
    moxCommand3 *Command2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void refuseSeparatorsIn(moxText *box);
    void showRefusedHint(moxText *box, const QString &hint = refusedHint());
    void addRecipient();
    void editRecipient();

    void setBoxText(moxText *box, const QString &text);

    QPointer<moxDataGrid> m_grid;
    QString m_lastHint;
    // Per box the text last taken in; a change that adds a refused character
    // goes back to it.
    QHash<moxText *, QString> m_accepted;
    bool m_filling = false;  // the program is filling the boxes
};
