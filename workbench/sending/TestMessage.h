#pragma once
#include <QObject>
#include <QString>

class Form1;

// "Testnachricht senden an...": one personalised copy of the newsletter to a
// typed address, with the send run's steps but no archive copy, no log file and
// no completion dialog.
class TestMessage : public QObject {
    Q_OBJECT
public:
    explicit TestMessage(Form1 *form);

    // The drop-down item of cmdSend; only the key "testmail" starts the test message.
    void onSendMenu(const QString &key);
    void sendTestMessage();

private:
    Form1 *m_form;
};
