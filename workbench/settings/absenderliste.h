#pragma once
#include "workbench/settings/ServerSettings.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/widgets/moxDataGridRow.h"

class Form1;
class QLabel;
class moxCoolbar2;
class moxDataGrid;

// The sender-profile window: the profiles of email_daten.dat in the grid Grid2,
// edited in place, saved whole on every change, and applied to the main window's
// sender and server boxes.
class absenderliste : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load step. `form` is the main window the
    // profiles are applied to (nullptr = the existing one).
    explicit absenderliste(Form1 *form = nullptr, QWidget *parent = nullptr);
    ~absenderliste() override;

    // Opens the window modally and destroys it afterwards.
    static void showModal(Form1 *form = nullptr);

    // Writes every grid row to email_daten.dat, rewriting it whole. False when
    // nothing was written (failed write, or the list could not be read).
    bool SaveSenders();

    // The tool-bar keys as a click passes them.
    void buttonClick(const QString &key);

    // True after a load that failed to read the file: the list is shown but no
    // save may overwrite the profiles that were not read.
    bool isReadOnly() const { return m_readOnly; }

    // One stored line as the grid's row text, the password revealed; its
    // unreadable stored password is kept in *password.
    static QString rowTextFromLine(const QString &line, StoredPassword *password);
    // The stored line of a grid row (all eight fields at least, the password
    // protected); std::nullopt when the password could not be protected.
    static std::optional<QString> lineFromRowText(const QString &rowText, const StoredPassword &password);

    static QString filePath();

    moxCoolbar2 *Coolbar1 = nullptr;
    QLabel *roLabel4 = nullptr;
    moxDataGrid *Grid2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createToolbar();
    void createKeys();
    void load();
    void createMissingFile();
    void newProfile();
    void showEditHint();
    void deleteProfile();
    void applyProfile();
    void reportError(int number, const QString &description);
    StoredPassword passwordOfRow(int row) const;

    void onKeyPress(int *keyCode);
    void onBeforeEdit(int row, int column);
    void onLinkClick(int row, int column);
    void onCellToolTip(int row, int column, QString *toolTip);
    void onAddError(int number, const QString &text);
    void onSaveError(int number, const QString &text);
    void onDeleteError(int number, const QString &text);

    Form1 *m_form;
    bool m_loading = false;
    bool m_readOnly = false;
    // Rows whose stored password could not be revealed, with that stored text.
    struct KeptPassword {
        moxDataGridRow row;
        StoredPassword password;
    };
    QList<KeptPassword> m_keptPasswords;
};
