#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class moxCommand3;
class moxTabStrip;
class moxText;
class xpCheck;
class QGroupBox;

// The sign-up script dialog: generates sendescript.php and index.html into the
// program's scripts folder, previews, copies and saves them, and uploads them by
// FTP (ScriptUpload). Its texts live in the settings sections Script and Script_FTP.
class script_erstellen : public QDialog {
    Q_OBJECT
public:
    explicit script_erstellen(QWidget *parent = nullptr);
    ~script_erstellen() override;

    // Opens the dialog modally and destroys it afterwards.
    static void showModal();

    static QString scriptsFolder();

    // Handlers, public so that tests can drive them as the buttons do.
    void Generate();
    void ChooseLayout();
    void DivLayerClick();
    void Preview();
    void CopyCode();
    void SaveLocally();
    void StoreFtpData();
    void Upload();
    // Inserts a log text at the status box's caret.
    void log(const QString &text);

    moxTabStrip *moxTabStrip1 = nullptr;
    QLabel *versionLabel = nullptr;
    // Tab 1
    moxText *an_mail = nullptr;
    moxText *betreff_mail = nullptr;
    moxText *from_mail = nullptr;
    moxText *angaben_mail = nullptr;
    moxText *gesendet_mail = nullptr;
    xpCheck *werbung = nullptr;
    moxText *moxPHP = nullptr;
    moxCommand3 *Command1 = nullptr;
    moxCommand3 *Command3 = nullptr;
    // Tab 2
    moxText *moxText1 = nullptr;
    xpCheck *DIVlayer = nullptr;
    moxText *moxHTML = nullptr;
    moxCommand3 *Command5 = nullptr;
    moxCommand3 *Command6 = nullptr;
    // Tab 3
    QGroupBox *Frames1 = nullptr;
    moxText *txtHostName = nullptr;
    moxText *txtUserName = nullptr;
    moxText *txtPassword = nullptr;
    moxText *txtPort = nullptr;
    moxText *txtVerzeichnis = nullptr;
    xpCheck *datensichern = nullptr;
    moxText *txtStatus = nullptr;
    QLabel *picProgress = nullptr;
    moxText *txtHidden = nullptr;
    moxCommand3 *Command2 = nullptr;
    moxCommand3 *Command7 = nullptr;
    moxCommand3 *Command4 = nullptr;
    moxText *moxText2 = nullptr;

private:
    QWidget *createScriptTab();
    QWidget *createHtmlTab();
    QWidget *createUploadTab();
    void load();
    void storeAllFields();
    void loadTemplate(bool divLayer);
    // Writes the password box protected; false (and the stored value kept) when
    // it cannot be protected.
    bool storePassword();
    void reportPasswordNotProtected();

    bool m_loading = false;
    QString m_unreadablePassword;  // the stored text of a password that could not be read
};
