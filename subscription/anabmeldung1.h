#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class Form1;
class QDateTime;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class moxPOP;
class moxTabStrip;
class moxText;
class xpProgress;

// Reads the subscription mailbox: downloads every message into mail_in (nothing
// is deleted on the server), lists the files, shows the clicked one and turns a
// sign-up or sign-off mail into a change of the main window's recipient grid.
class anabmeldung1 : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog and runs its load step, which opens the mailbox settings
    // first when no server is stored. `form` is the main window whose grid the
    // check changes (nullptr = the existing one).
    explicit anabmeldung1(Form1 *form = nullptr, QWidget *parent = nullptr);
    ~anabmeldung1() override;

    // Opens the dialog modally and destroys it afterwards.
    static void showModal(Form1 *form = nullptr);

    static QString mailFolder();
    // mail_in/<yyyymmdd_hhnnss>_<n>.txt under the program folder.
    static QString messageFilePath(const QDateTime &time, int number);
    // The clock that names the downloaded files (tests drive it); an empty
    // function restores the system clock.
    static void setClock(std::function<QDateTime()> clock);

    void fetchMails();         // cmdFetchMails
    void cancelFetch();        // cmdCancel
    void closeAndDelete();     // Command1
    void showMessage();        // the selected mail of lstMails: show it, then check it
    void CheckSubscriptionMail();
    bool isFetching() const { return m_fetching; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QListWidget *lstMails = nullptr;
    QPushButton *cmdFetchMails = nullptr;
    QPushButton *cmdCancel = nullptr;
    xpProgress *ProgressBar1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    moxText *moxText1 = nullptr;  // message text
    moxText *moxText2 = nullptr;  // from
    moxText *moxText3 = nullptr;  // subject
    moxText *moxText4 = nullptr;  // header block
    moxText *moxText5 = nullptr;  // found fields: salutation ...
    moxText *moxText6 = nullptr;
    moxText *moxText7 = nullptr;
    moxText *moxText8 = nullptr;
    moxText *moxText9 = nullptr;  // ... newsletter
    moxText *Text1 = nullptr;     // message ID
    moxTabStrip *moxTabStrip1 = nullptr;
    moxPOP *moxPOP1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void load();
    void setFetchControlsVisible(bool visible);
    void onProgress(int percent);
    void selectionChanged();
    void showNewSelection();
    void subscribe();
    void unsubscribe();

    QPointer<Form1> m_form;
    bool m_fetching = false;
    bool m_cancelled = false;
    bool m_mouseDown = false;  // a click on lstMails is under way
};
