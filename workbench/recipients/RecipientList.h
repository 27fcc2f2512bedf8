#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class Form1;

// The recipient list of tab 4: Grid1 loaded from emails.dat at start and written
// back whole after every change; the cell editor's salutation choices, the column
// widths, the clear command "alles", the add, edit and delete buttons with the
// recipient dialog hinedit, and the two count labels.
class RecipientList : public QObject {
    Q_OBJECT
public:
    explicit RecipientList(Form1 *form);

    // Fills Grid1 from emails.dat (columns on the first call). A file that exists
    // but cannot be read is reported to the user, and saves are refused from then
    // on until a load succeeds, so that the file is never shrunk to what was read.
    void LoadRecipientList();
    // Rewrites emails.dat from Grid1 (atomically: a failed write leaves the old
    // file whole). Lines appended to the file since it was last read or written
    // (by an import) are first added to the grid, so the rewrite keeps them.
    // False when the save was refused or failed; the user is told either way and
    // the grid keeps its rows.
    bool SaveRecipientList();
    // Replaces Grid1's rows by what emails.dat holds now (e.g. after an import
    // appended lines to the file) and sets the count labels. False when the file
    // could not be read; the grid then keeps its rows.
    bool ReloadRecipientList();
    // True after a failed load, until a load succeeds.
    bool savesBlocked() const { return m_savesBlocked; }

    // Label9 "<n> Empfänger vorhanden." and Label2 "<n>".
    void UpdateCountLabels();

    // Buttons of tab 4 (Form1.Command1 index 0, 1, 2) and the item "alles".
    void AddRecipient();
    void EditRecipient();
    void DeleteRecipient();
    void ClearRecipientList();
    // Current-row event of Grid1: keeps hinedit filled from the row.
    void ShowCurrentRow(int row);

    // Rules (no window needed).
    // The 14 entries of the salutation column's drop-down, in order.
    static QStringList salutationChoices();
    // A stored line as the grid takes it in, and a grid row as it is stored.
    static QString rowTextFromLine(const QString &line);
    static QString lineFromRowText(const QString &rowText);
    static QString countText(int rows);
    static QString clearQuestion();
    static QString deleteQuestion(const QString &anrede, const QString &vorname, const QString &nachname,
                                  const QString &email);
    // Characters the grid's cell editor refuses: the line file's separator and breaks.
    static QString refusedCellCharacters();

private:
    void connectControls();
    void addColumns();
    bool loadRows();
    void addRows(const QStringList &lines);
    void noteStoredBytes(const QByteArray &bytes);
    bool takeInAppendedLines();
    void handleCommandClick(int index);
    void handleCommandMenu(const QString &key);
    void prepareCellEditor(int row, int column);
    void offerSalutations(int column);
    void refuseTypedSeparator(int *keyCode);
    void saveColumnWidths();
    QString filePath() const;

    Form1 *m_form;
    bool m_savesBlocked = false;
    QString m_readFailure;  // why emails.dat could not be read, for the message
    // Size and fingerprint of emails.dat as last read or written here.
    qint64 m_storedSize = 0;
    QByteArray m_storedFingerprint;
};
