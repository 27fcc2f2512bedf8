#pragma once
#include "common/Records.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

class Form1;

// The send run: walks Grid1 and sends one personalised message per marked row
// through Form1::moxSMTP1, one connection each; also the cancel button, the log
// toggle and the control's progress and protocol-line events.
class SendRun : public QObject {
    Q_OBJECT
public:
    explicit SendRun(Form1 *form);

    // Click of cmdSend.
    void runSend();
    // Click of cmdCancel: asks, then aborts the transfer in progress.
    void cancelTransfer();
    // Click of Command4: caption, picture and the log-window button follow the pressed state.
    void followLogToggle();
    // moxSMTP1 events.
    void showProgress(int percent);
    void passProtocolLine(const QString &line);

    // Steps the test message shares with the run.
    // Subject check; false when the user chose to go back to the subject box.
    bool subjectCheckPasses();
    // False, after telling the user once, when the login is on and its stored
    // password cannot be read (the box then is empty): no message may go out.
    bool loginPasswordCheckPasses();
    // Both working copies personalised from the row the current-row label names.
    void personalizeWorkingCopies();
    void showBusy();
    void showIdle();
    // Members 1 to 9 of the message settings; `withOrganization` puts txtFirma.
    void putServerAndSender(bool withOrganization);
    // Recipient, subject, both working copies, the two options, the ZIP threshold
    // (nullopt: not put), the attachments of lstAttachments and the archive path.
    void putContent(const QString &recipient, std::optional<int> zipKb, const QString &archivePath);
    // The row the current-row label names; nullopt when it names no row of Grid1.
    std::optional<RecipientRecord> currentRowRecord() const;

    // Rules (no window needed).
    // The six markers of one part replaced in their order; `html` picks the escaped forms.
    static QString personalize(const QString &text, const RecipientRecord &r, int rowCount, bool html);
    // "Orvane-Newsletter V3.2.2 (<maker address>)".
    static QString mailerIdentification();
    // "ddmmyyyy_hhnnss".
    static QString runFolderName(const QDateTime &when);
    // Creates a new run folder inside `archivFolder` named after `when`; when that name is
    // taken (two runs in one second) "_2", "_3", ... is added so no run overwrites another.
    // Returns the folder name ("" when it could not be created).
    static QString createRunFolder(const QString &archivFolder, const QDateTime &when);
    // The archive copy's file name for an address: no path separator, no control
    // character, never "." or "..", bounded length, so it stays inside the run folder.
    static QString archiveFileName(const QString &address, const QString &format);
    // Port box text as a port number; nullopt when it is no whole number or no port.
    static std::optional<int> portNumber(const QString &text);
    // txtPrio's list index to the priority code 1/3/5; nullopt outside 0..2.
    static std::optional<int> priorityCode(int listIndex);
    // ZIP threshold in kB; nullopt when the number does not fit a whole number.
    static std::optional<int> zipThreshold(bool zipOn, const QString &kbText);

    // The program folder's "archiv".
    static QString archiveFolder();

private:
    void sendRow(int row);
    QString runFolderPath() const;
    QString labelRowAddress() const;

    Form1 *m_form;
    QString m_runFolder;
    bool m_sentAny = false;
    bool m_failedAny = false;
    int m_failedCopies = 0;  // sent, but the archive copy is missing
};
