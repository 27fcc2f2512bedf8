#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class moxText;

// The account of the subscription mailbox: POP3 server, user, password and port,
// kept in the settings section "POP3". Stores without checks; the fetch copes.
class emailanab_konto : public QDialog {
    Q_OBJECT
public:
    explicit emailanab_konto(QWidget *parent = nullptr);
    ~emailanab_konto() override;

    // Opens the dialog modally and destroys it afterwards.
    static void showModal(QWidget *parent = nullptr);

    // Stores the four boxes and closes (the "&Speichern" button).
    void save();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    moxText *moxText1 = nullptr;  // server
    moxText *moxText2 = nullptr;  // user
    moxText *moxText3 = nullptr;  // password
    moxText *moxText4 = nullptr;  // port
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void load();

    // The stored password when it could not be revealed: kept as it is unless
    // the user types a new one, so a lost key does not also lose the value.
    QString m_unreadablePassword;
};
