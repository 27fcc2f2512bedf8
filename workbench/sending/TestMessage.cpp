#include "workbench/sending/TestMessage.h"

#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "platform/mail/moxSMTP.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/sending/RunState.h"
#include "workbench/sending/SendRun.h"
#include "workbench/sending/SendStatus.h"

TestMessage::TestMessage(Form1 *form) : QObject(form), m_form(form)
{
    setObjectName(QStringLiteral("TestMessage"));
    connect(m_form->cmdSend, &moxCommand3::MenuClick, this, &TestMessage::onSendMenu);
}

void TestMessage::onSendMenu(const QString &key)
{
    if (key == u"testmail")
        sendTestMessage();
}

void TestMessage::sendTestMessage()
{
    SendRun *run = m_form->sendRun();
    SendStatus *status = m_form->sendStatus();
    if (!run || !status)
        return;
    // Also during any other transfer (an image upload of the editor).
    if (RunState::sendRunActive() || RunState::transferActive()) {
        MsgBox(RunState::refusal());
        return;
    }
    RunState::Scope active(RunState::sendRunActive());
    if (!run->loginPasswordCheckPasses() || !run->subjectCheckPasses())
        return;

    // Taken as typed, unchecked; Cancel gives an empty address, which the server refuses.
    const QString address = Prompt::current()
                                .input(QStringLiteral("Testmail"),
                                       QStringLiteral("Bitte geben Sie hier die eMail-Adresse\r\nein, an welche die "
                                                      "Testmail gesendet werden soll."),
                                       QString())
                                .value_or(QString());
    m_form->Grid2->Redraw();
    moxSMTP *smtp = m_form->moxSMTP1;
    try {
        run->personalizeWorkingCopies();
        run->showBusy();
        run->putServerAndSender(false); // the organisation stays as an earlier message left it
        run->putContent(address, 1000, QString());

        if (!smtp->Connect()) {
            MsgBox(QStringLiteral("Fehler beim Verbinden mit dem Mailserver\r\n") + smtp->LastErrorText());
            run->showIdle();
            return;
        }
        status->setTestRecipient(address);
        const int result = smtp->Send();
        status->setTestRecipient(std::nullopt);
        if (result < 1) {
            status->addFailureRow(address, smtp->LastErrorText(), smtp->LastErrorNumber());
            run->showIdle();
        }
        smtp->Disconnect();
    } catch (const std::exception &e) {
        // What failed is the fault itself, not the control's last error.
        status->setTestRecipient(std::nullopt);
        const RuntimeError *re = dynamic_cast<const RuntimeError *>(&e);
        status->addFailureRow(address, re ? re->description : QString::fromLocal8Bit(e.what()), re ? re->number : 0);
        smtp->Disconnect();
    }
    run->showIdle();
}
