#pragma once
#include <QObject>
#include <QString>
#include <optional>

class Form1;

// The send-status list Form1::Grid2: filled from gesendete.dat at start (only
// read), one row per sent or failed message on top, newest first; also the
// control's message-sent event.
class SendStatus : public QObject {
    Q_OBJECT
public:
    explicit SendStatus(Form1 *form);

    // Sets up Grid2's four columns and fills it from gesendete.dat. A missing file
    // gives an empty list; a file that cannot be read throws RuntimeError 75 after
    // the lock and the pointer are restored.
    void LoadSendStatusList();

    // The failure row "Falsch", address, error text, error number on top, selected.
    void addFailureRow(const QString &address, const QString &errorText, int errorNumber);

    // A message that went out but whose archive copy could not be written: its
    // success row on top (or a new one) says so, with the component's text and number.
    void markArchiveFailure(const QString &address, const QString &errorText, int errorNumber);

    // moxSMTP1's message-sent event: the success row of the row the current-row label names.
    void onMessageSent();

    // While a test message is sent to a typed address: its success row carries that
    // address instead of the label row's address. nullopt ends it.
    void setTestRecipient(const std::optional<QString> &address) { m_testRecipient = address; }

private:
    void insertTopRow(const QStringList &values);

    Form1 *m_form;
    std::optional<QString> m_testRecipient;
};
