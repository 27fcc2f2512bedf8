#include "subscription/anabmeldung1.h"
#include "subscription/SubscriptionMail.h"
#include "subscription/emailanab_konto.h"
#include "subscription/script_erstellen.h"

#include "workbench/compose/DocumentCommands.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/sending/RunState.h"

#include "common/AnsiCodec.h"
#include "common/BusyCursor.h"
#include "common/Forms.h"
#include "common/LineFile.h"
#include "common/PasswordNotice.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/Settings.h"
#include "common/SecretProtection.h"
#include "common/TextHelpers.h"
#include "common/Twips.h"
#include "platform/mail/MessageObject.h"
#include "platform/mail/moxPOP.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxDataGridRow.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text, bool wrap = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(wrap);
    return l;
}

moxText *textBox(QWidget *parent, const char *name, const QString &caption, bool multiLine)
{
    auto *t = new moxText(multiLine ? moxText::MultiLineBox : moxText::LineBox, parent);
    t->setObjectName(QString::fromLatin1(name));
    if (!caption.isEmpty())
        t->setCaption(caption);
    // Locked because these boxes only show what a mail contained; the code fills them with
    // setText().
    t->setLocked(true);
    return t;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus.
    // Switched off, Enter stays with cmdFetchMails, the one button made default.
    b->setAutoDefault(false);
    return b;
}

// The port a fetch uses: empty means the proposed 110, anything else must be a
// port number; -1 when it is none.
int portFromSetting(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 110;
    bool ok = false;
    const int port = trimmed.toInt(&ok);
    // Spaces around the number are allowed: " 995 " gives 995, while "0", "70000" and "abc" give
    // -1.
    return ok && port >= 1 && port <= 65535 ? port : -1;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// One line of the report on mails that could not be fetched: "Nachricht n: why".
QString failureLine(int number, const QString &why)
{
    const QString prefix = QStringLiteral("Nachricht %1").arg(number);
    return why.startsWith(prefix + QLatin1Char(' ')) ? why : prefix + QStringLiteral(": ") + why;
}

// How many mails are missing from the list and why; at most ten reasons, so a
// mailbox that fails as a whole still gives a box that fits the screen.
QString failureReport(const QStringList &failures, int count)
{
    constexpr int kShown = 10;
    QString text = failures.size() == 1
                       ? QStringLiteral("1 von %1 Nachrichten konnte nicht abgerufen werden und fehlt in der Liste:").arg(count)
                       : QStringLiteral("%1 von %2 Nachrichten konnten nicht abgerufen werden und fehlen in der Liste:")
                             .arg(failures.size())
                             .arg(count);
    text += QStringLiteral("\r");
    for (const QString &line : failures.mid(0, kShown))
        text += QStringLiteral("\r") + line;
    if (failures.size() > kShown)
        text += QStringLiteral("\r... und %1 weitere.").arg(failures.size() - kShown);
    text += QStringLiteral("\r\rSie bleiben auf dem Server und werden beim nächsten Abrufen erneut versucht.");
    return text;
}

bool sameAddress(const QString &a, const QString &b)
{
    // The whole texts are compared without trimming, so an address with a space at its end counts
    // as a different one.
    return a.toCaseFolded() == b.toCaseFolded();
}

// The first row from startRow down whose e-mail is the address, upper and lower
// case aside; 0 when there is none.
int rowWithAddress(const moxDataGrid *grid, const QString &address, int startRow)
{
    // Rows count from 1, which leaves 0 free for "not found". A start below the last row skips the
    // loop and gives 0 as well.
    for (int row = std::max(startRow, 1); row <= grid->Rows(); ++row)
        if (sameAddress(grid->RowItem(row).Cell(QStringLiteral("email")), address))
            return row;
    return 0;
}

}

// Without a form passed in, the open main window is used. If there is none either, mails can still
// be fetched and read, but CheckSubscriptionMail() changes nothing.
anabmeldung1::anabmeldung1(Form1 *form, QWidget *parent)
    : QDialog(parent), m_form(form ? form : existingForm<Form1>())
{
    setObjectName(QStringLiteral("anabmeldung1"));
    setWindowTitle(QStringLiteral("An- und Abmeldungen"));
    // CustomizeWindowHint drops the default title bar buttons, so only the hints named here apply.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // Must come before load(), which already uses the progress bar and the cancel button.
    createControls();
    setFixedSize(twipsToPixels(10500), twipsToPixels(8400));
    load();
}

anabmeldung1::~anabmeldung1() = default;

void anabmeldung1::showModal(Form1 *form)
{
    execAndDelete(new anabmeldung1(form));
}

QString anabmeldung1::mailFolder() { return ProgramFolder::file(QStringLiteral("mail_in")); }

namespace {
std::function<QDateTime()> &clockFunction()
{
    // Created at first use and empty until setClock() is called; now() takes an empty function to
    // mean the system time, so setting an empty one restores it.
    static std::function<QDateTime()> fn;
    return fn;
}

QDateTime now() { return clockFunction() ? clockFunction()() : QDateTime::currentDateTime(); }
}

void anabmeldung1::setClock(std::function<QDateTime()> clock) { clockFunction() = std::move(clock); }

QString anabmeldung1::messageFilePath(const QDateTime &time, int number)
{
    // The number keeps messages saved within the same second apart: message 3 fetched at 14:07:09
    // gets a name ending in _140709_3.txt.
    return mailFolder() + QLatin1Char('/') + time.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('_')
           + QString::number(number) + QStringLiteral(".txt");
}

void anabmeldung1::createControls()
{
    auto *layout = new QVBoxLayout(this);
    Label1 = label(this, "Label1", QStringLiteral("eMail-Postfach nach An- und Abmeldungen prüfen"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);
    Label2 = label(this, "Label2",
                   QStringLiteral("Hier können Sie An- und Abmeldungen überprüfen. Klicken Sie auf den Button "
                                  "\"Abrufen\" und es wird Ihr eingestelltes Postfach abgerufen. Klicken Sie dann "
                                  "alle eMails einzeln an um festzustellen, ob es sich um eine An- oder Abmeldung "
                                  "handelt. Die Daten werden dann automatisch in die Empfängerliste ein- bzw. "
                                  "ausgetragen. Die eMails werden auf dem Server nicht gelöscht!"),
                   true);
    layout->addWidget(Label2);
    Label5 = label(this, "Label5",
                   QStringLiteral("Verwenden Sie unser PHP An- und Abmeldescript um hier die An- und Abmeldun- "
                                  "gen automatisch erkennen zu können."),
                   true);
    layout->addWidget(Label5);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line3D1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    Label3 = label(this, "Label3", QStringLiteral("Eingegangene eMails:"));
    left->addWidget(Label3);
    lstMails = new QListWidget(this);
    lstMails->setObjectName(QStringLiteral("lstMails"));
    Captions::link(Label3, lstMails);
    // Every click shows and checks the selected mail, the one already shown too; a
    // selection changed by keyboard does so once. A click's own selection change
    // waits for the click.
    lstMails->viewport()->installEventFilter(this);
    connect(lstMails, &QListWidget::itemSelectionChanged, this, &anabmeldung1::selectionChanged);
    left->addWidget(lstMails, 1);
    ProgressBar1 = new xpProgress(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    left->addWidget(ProgressBar1);
    auto *fetchRow = new QHBoxLayout;
    cmdFetchMails = button(this, "cmdFetchMails", QStringLiteral("&Abrufen"));
    cmdFetchMails->setDefault(true);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("&Abbrechen"));
    fetchRow->addWidget(cmdFetchMails);
    fetchRow->addWidget(cmdCancel);
    left->addLayout(fetchRow);
    middle->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    moxText2 = textBox(this, "moxText2", QStringLiteral("Von:"), false);
    moxText3 = textBox(this, "moxText3", QStringLiteral("Betreff:"), false);
    right->addWidget(moxText2);
    right->addWidget(moxText3);
    moxTabStrip1 = new moxTabStrip(this);
    moxTabStrip1->setObjectName(QStringLiteral("moxTabStrip1"));
    auto *textPage = new QWidget;
    auto *textLayout = new QVBoxLayout(textPage);
    moxText1 = textBox(textPage, "moxText1", QString(), true);
    Captions::name(moxText1, QStringLiteral("eMail-Text"));
    textLayout->addWidget(moxText1);
    auto *headerPage = new QWidget;
    auto *headerLayout = new QVBoxLayout(headerPage);
    moxText4 = textBox(headerPage, "moxText4", QString(), true);
    Captions::name(moxText4, QStringLiteral("Header"));
    headerLayout->addWidget(moxText4);
    auto *fieldsPage = new QWidget;
    auto *fieldsLayout = new QVBoxLayout(fieldsPage);
    Text1 = textBox(fieldsPage, "Text1", QStringLiteral("eMail-ID:"), false);
    moxText5 = textBox(fieldsPage, "moxText5", QStringLiteral("Anredefeld:"), false);
    moxText6 = textBox(fieldsPage, "moxText6", QStringLiteral("Vornamefeld:"), false);
    moxText7 = textBox(fieldsPage, "moxText7", QStringLiteral("Nachnamefeld:"), false);
    moxText8 = textBox(fieldsPage, "moxText8", QStringLiteral("eMail-Feld:"), false);
    moxText9 = textBox(fieldsPage, "moxText9", QStringLiteral("Newsletterfeld:"), false);
    for (moxText *t : {Text1, moxText5, moxText6, moxText7, moxText8, moxText9})
        fieldsLayout->addWidget(t);
    Label4 = label(fieldsPage, "Label4",
                   QStringLiteral("Diese Felder werden entdeckt, wenn Sie unsere An- und Abmeldefunktion verwenden."),
                   true);
    fieldsLayout->addWidget(Label4);
    fieldsLayout->addStretch(1);
    moxTabStrip1->AddTab(QStringLiteral("eMail-&Text"), textPage);
    moxTabStrip1->AddTab(QStringLiteral("&Header"), headerPage);
    moxTabStrip1->AddTab(QStringLiteral("Erkannte &Felder"), fieldsPage);
    moxTabStrip1->setSelectedTab(1);
    right->addWidget(moxTabStrip1, 1);
    middle->addLayout(right, 3);
    layout->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    Command2 = button(this, "Command2", QStringLiteral("An- und Abmeldescript einrichten..."));
    Command3 = button(this, "Command3", QStringLiteral("&Konto bearbeiten"));
    Command1 = button(this, "Command1", QStringLiteral("&Schließen"));
    bottom->addWidget(Command2);
    bottom->addWidget(Command3);
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    layout->addLayout(bottom);

    moxPOP1 = new moxPOP(this);
    moxPOP1->setObjectName(QStringLiteral("moxPOP1"));
    connect(moxPOP1, &moxPOP::Progress, this, &anabmeldung1::onProgress);

    connect(cmdFetchMails, &QPushButton::clicked, this, &anabmeldung1::fetchMails);
    connect(cmdCancel, &QPushButton::clicked, this, &anabmeldung1::cancelFetch);
    connect(Command1, &QPushButton::clicked, this, &anabmeldung1::closeAndDelete);
    connect(Command2, &QPushButton::clicked, this, [] { script_erstellen::showModal(); });
    connect(Command3, &QPushButton::clicked, this, [this] { emailanab_konto::showModal(this); });
}

void anabmeldung1::load()
{
    ProgressBar1->setValue(0);
    ProgressBar1->setMax(100);
    setFetchControlsVisible(false);
    // The folder has to exist before the first message is saved into it.
    if (!FolderExists3(mailFolder()))
        QDir().mkpath(mailFolder());
    // Without a server there is nothing to fetch from, so the account dialog opens at once. This
    // happens inside the constructor, before this window is shown.
    if (Settings::get(QStringLiteral("POP3"), QStringLiteral("Server")).isEmpty())
        emailanab_konto::showModal(this);
}

void anabmeldung1::setFetchControlsVisible(bool visible)
{
    // Cancel button and progress bar belong together: both are visible only while a fetch can be
    // cancelled.
    cmdCancel->setVisible(visible);
    ProgressBar1->setVisible(visible);
}

void anabmeldung1::fetchMails()
{
    // The button is disabled during a fetch; a click that slips through a yield still starts none.
    if (m_fetching || RunState::mailboxFetchActive())
        return;
    FormBusy busyForm(this);
    RunState::Scope running(RunState::mailboxFetchActive());
    m_fetching = true;
    m_cancelled = false;
    setFetchControlsVisible(true);
    cmdFetchMails->setEnabled(false);
    Command1->setEnabled(false);

    const QString section = QStringLiteral("POP3");
    const QString portText = Settings::get(section, QStringLiteral("Port"));
    const int port = portFromSetting(portText);
    {
        BusyCursor busy;
        if (port < 0) {
            MsgBox(QStringLiteral("Fehler: Der eingestellte POP3-Port \"%1\" ist keine gültige Portnummer.")
                       .arg(portText));
        } else {
            moxPOP1->setHost(Settings::get(section, QStringLiteral("Server")));
            moxPOP1->setPort(port);
            moxPOP1->setUserName(Settings::get(section, QStringLiteral("User")));
            const SecretProtection::Revealed password =
                SecretProtection::reveal(Settings::get(section, QStringLiteral("Passwort")));
            moxPOP1->setPassword(password.text);
            moxPOP1->Close();
            QCoreApplication::processEvents();
            if (password.kind == SecretProtection::Kind::Unreadable) {
                // Logging in with an empty password would only blame the server.
                MsgBox(QStringLiteral("Fehler: ") + PasswordNotice::unreadable());
            } else if (m_cancelled) {
                // Cancelled before the log-in: nothing to fetch.
            } else if (!moxPOP1->Connect()) {
                MsgBox(QStringLiteral("Fehler: ") + moxPOP1->LastErrorText());
            } else {
                qint64 totalBytes = 0;
                const int count = moxPOP1->MessageCount(totalBytes);
                if (count < 1) {
                    MsgBox(moxPOP1->LastErrorNumber() != 0 ? QStringLiteral("Fehler: ") + moxPOP1->LastErrorText()
                                                           : QStringLiteral("Keine Nachrichten vorhanden..."));
                } else {
                    lstMails->clear();
                    QStringList failures;
                    for (int n = 1; n <= count && !m_cancelled; ++n) {
                        const QString path = messageFilePath(now(), n);
                        if (moxPOP1->SaveMessage(n, path))
                            lstMails->addItem(path);
                        else if (!m_cancelled)
                            failures << failureLine(n, moxPOP1->LastErrorText());
                    }
                    if (!failures.isEmpty())
                        MsgBox(failureReport(failures, count));
                }
            }
        }
        moxPOP1->Close();
        setFetchControlsVisible(false);
        cmdFetchMails->setEnabled(true);
        Command1->setEnabled(true);
        m_fetching = false;
    }
}

void anabmeldung1::onProgress(int percent)
{
    ProgressBar1->setValue(percent);
    // Repaints the bar and delivers clicks while SaveMessage() is still running. Anything the user
    // can reach may therefore run in the middle of a fetch, hence the guards on m_fetching.
    QCoreApplication::processEvents();
}

void anabmeldung1::cancelFetch()
{
    // A click may still be waiting when the fetch has already ended; there is nothing left to
    // cancel then.
    if (!m_fetching)
        return;
    if (MsgBox(QStringLiteral("Nachrichtenempfang wiklich abbrechen?"), Prompt::Buttons::YesNo, Prompt::Icon::None,
               QStringLiteral("Abbrechen"))
        != Prompt::Answer::Yes)
        return;
    // Both are needed: Abort() ends the transfer under way, and the flag keeps the loop in
    // fetchMails() from starting the next message. That method also resets the remaining controls.
    m_cancelled = true;
    moxPOP1->Abort();
    setFetchControlsVisible(false);
}

void anabmeldung1::closeAndDelete()
{
    // Second guard beside the disabled button, so that no file is deleted during a download.
    if (m_fetching)
        return;
    {
        BusyCursor busy;
        try {
            DocumentCommands::deleteFolderFiles(mailFolder());
        } catch (const RuntimeError &error) {
            // No file at all is no failure; one that stays keeps the dialog open.
            if (error.number != 53)
                return;
        }
        QCoreApplication::processEvents();
    }
    // Reached only when the folder was emptied or had no files; any other error has returned
    // before and leaves the dialog open.
    accept();
}

void anabmeldung1::closeEvent(QCloseEvent *event)
{
    // The window must outlive its running download.
    if (m_fetching && !isUnloadingAllForms()) {
        event->ignore();
        return;
    }
    if (m_fetching) {
        // Set before the abort, so the fetch loop finds it as soon as the interrupted
        // SaveMessage() returns.
        m_cancelled = true;
        moxPOP1->Abort();
    }
    QDialog::closeEvent(event);
}

void anabmeldung1::reject()
{
    // Escape calls reject() directly without a close event, so the rule of closeEvent() has to be
    // repeated here.
    if (m_fetching && !isUnloadingAllForms())
        return;
    QDialog::reject();
}

bool anabmeldung1::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == lstMails->viewport() && (press || event->type() == QEvent::MouseButtonRelease)) {
        const bool left = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (press && left) {
            m_mouseDown = true;
        } else if (!press && left && m_mouseDown) {
            m_mouseDown = false;
            // After the list has finished its mouse event: the check may ask.
            QMetaObject::invokeMethod(this, &anabmeldung1::showMessage, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void anabmeldung1::selectionChanged()
{
    if (m_mouseDown)
        return;
    // After the list has finished its key event: the check may ask.
    QMetaObject::invokeMethod(this, &anabmeldung1::showNewSelection, Qt::QueuedConnection);
}

void anabmeldung1::showNewSelection()
{
    if (!lstMails->selectedItems().isEmpty())
        showMessage();
}

void anabmeldung1::showMessage()
{
    // The current item may be unselected, as it only marks the keyboard position; such an entry is
    // not loaded.
    if (QListWidgetItem *item = lstMails->currentItem(); item && item->isSelected()) {
        MessageObject message;
        if (!message.LoadFile(item->text())) {
            // Nothing of the mail shown before may be checked again as this one.
            for (moxText *box : {moxText1, moxText2, moxText3, moxText4, Text1, moxText5, moxText6, moxText7,
                                 moxText8, moxText9})
                box->setText(QString());
            return;
        }
        moxText1->setText(message.BodyText());
        moxText2->setText(message.DecodeHeader(message.HeaderFrom()));
        moxText3->setText(message.HeaderSubject());
        moxText4->setText(message.HeaderAll());
        Text1->setText(message.HeaderMessageId());
    }
    // The boxes must be filled first, since the check reads the body from moxText1 and not from
    // the message object.
    CheckSubscriptionMail();
}

void anabmeldung1::CheckSubscriptionMail()
{
    // Emptied before reading, so nothing of the previous mail's fields remains.
    for (moxText *box : {moxText5, moxText6, moxText7, moxText8, moxText9})
        box->setText(QString());
    const SubscriptionMail::Fields fields = SubscriptionMail::read(moxText1->Text());
    moxText5->setText(fields.anrede);
    moxText6->setText(fields.vorname);
    moxText7->setText(fields.nachname);
    moxText8->setText(fields.email);
    moxText9->setText(fields.newsletter);
    // The recognised fields are shown even without a main window; only the change to its grid is
    // left out.
    if (!m_form)
        return;
    const QString value = moxText9->Text();
    // The value must match exactly, upper and lower case included. An ordinary mail has no
    // newsletter tag, gives "" and triggers neither action.
    if (value == QLatin1String("Anmelden"))
        subscribe();
    else if (value == QLatin1String("Abmelden"))
        unsubscribe();
}

void anabmeldung1::subscribe()
{
    const QString title = QStringLiteral("Anmeldung erkannt");
    // Blanks around the address are no part of it: a second row for " anna@x.de "
    // would send every newsletter twice.
    const QString address = moxText8->Text().trimmed();
    const QString anrede = moxText5->Text();
    const QString vorname = moxText6->Text();
    const QString nachname = moxText7->Text();
    // The mail comes from outside: a ";", TAB or line break would shift the columns
    // of emails.dat or start a line of its own there, and no other control
    // character (a NUL, say) belongs in a name or an address.
    for (const QString &field : {anrede, vorname, nachname, address}) {
        if (!LineFile::isCellTextAllowed(field) || hasControlCharacter(field)) {
            MsgBox(QStringLiteral("Die Anmeldung enthält Zeichen, die in der Empfängerliste nicht gespeichert werden "
                                  "können (Semikolon, Tabulator, Zeilenumbruch oder ein anderes Steuerzeichen). "
                                  "Sie wird nicht eingetragen."),
                   Prompt::Buttons::Ok, Prompt::Icon::Warning, title);
            return;
        }
    }
    // An address is never stored changed: with a "?" in it, it would reach nobody.
    if (const QString character = AnsiCodec::firstUnencodable(address); !character.isEmpty()) {
        MsgBox(QStringLiteral("Die eMail-Adresse \"%1\" enthält das Zeichen „%2“, das in der Empfängerliste nicht "
                              "gespeichert werden kann. Die Anmeldung wird nicht eingetragen.")
                   .arg(address, character),
               Prompt::Buttons::Ok, Prompt::Icon::Warning, title);
        return;
    }
    if (m_form && rowWithAddress(m_form->Grid1, address, 1) > 0) {
        // A second row would send every newsletter twice.
        MsgBox(QStringLiteral("Die eMail-Adresse \"%1\" steht bereits in der Empfängerliste. "
                              "Sie wird nicht noch einmal eingetragen.")
                   .arg(address),
               Prompt::Buttons::Ok, Prompt::Icon::Information, title);
        return;
    }
    const auto person = [&](const QString &a, const QString &v, const QString &n) {
        return a + QLatin1Char('\r') + v + QLatin1Char(' ') + n + QLatin1Char('\r') + address;
    };
    QString text = person(anrede, vorname, nachname) + QStringLiteral("\r\rwill sich anmelden.");
    // The list keeps only what its code page holds: a name with other characters
    // is shown as it would be stored, and the user decides.
    const QString storedAnrede = AnsiCodec::decode(AnsiCodec::encode(anrede));
    const QString storedVorname = AnsiCodec::decode(AnsiCodec::encode(vorname));
    const QString storedNachname = AnsiCodec::decode(AnsiCodec::encode(nachname));
    const bool changed = storedAnrede != anrede || storedVorname != vorname || storedNachname != nachname;
    if (changed) {
        text += QStringLiteral("\r\rDer Name enthält Zeichen, die in der Empfängerliste nicht gespeichert werden "
                               "können. Eingetragen würde:\r\r")
                + person(storedAnrede, storedVorname, storedNachname)
                + QStringLiteral("\r\rSoll die Anmeldung so eingetragen werden?");
    }
    if (MsgBox(text, Prompt::Buttons::YesNo, changed ? Prompt::Icon::Question : Prompt::Icon::Information, title,
               changed ? Prompt::Answer::No : Prompt::Answer::Yes)
            != Prompt::Answer::Yes
        || !m_form)
        return;
    const QString tab = QStringLiteral("\t");
    m_form->Grid1->AddRow(QStringLiteral("Wahr") + tab + address + tab + storedVorname + tab + storedNachname + tab
                              + storedAnrede,
                          1);
    m_form->Grid1->setRow(1);
}

void anabmeldung1::unsubscribe()
{
    MsgBox(QStringLiteral("Diese eMail enthält eine Abmeldung vom Newsletter!"), Prompt::Buttons::Ok,
           Prompt::Icon::Warning, QStringLiteral("Abmeldung"));
    // Message boxes process events, so the main window may be destroyed while one is open. The
    // QPointer turns null then, and it is tested again after the question below.
    const QPointer<Form1> form = m_form;
    if (!form)
        return;
    BusyCursor busy;
    const QString address = moxText8->Text();
    // The search shows the address in the main window; the row itself is the first
    // whose address is this one, upper and lower case aside (the search stops at
    // the first that only begins with it).
    form->moxText2->setText(address);
    moxDataGrid *grid = form->Grid1;
    const int current = rowWithAddress(grid, address, 1);
    // Stops before any question when no row carries this address, so a row that merely begins with
    // it is never offered for deletion.
    if (current < 1) {
        MsgBox(QStringLiteral("Die eMail-Adresse \"%1\" wurde in der Empfängerliste nicht gefunden. "
                              "Es wurde nichts gelöscht.")
                   .arg(address),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Abmeldung"));
        return;
    }
    // Set after the search text, whose own search may have stopped at a different row.
    grid->setRow(current);
    // Looked up before the deletion, while row numbers still hold. With matches in rows 3 and 7,
    // deleting row 3 moves the other to row 6, which the handle below then reports.
    const int found = rowWithAddress(grid, address, current + 1);
    // A handle follows the row when the one above it is deleted.
    const moxDataGridRow next = found >= 1 ? grid->RowItem(found) : moxDataGridRow();
    const moxDataGridRow row = grid->RowItem(current);
    const QString question = QStringLiteral("Wollen Sie den Eintrag:\r\r") + row.Cell(QStringLiteral("anrede"))
                             + QLatin1Char('\r') + row.Cell(QStringLiteral("vorname")) + QLatin1Char(' ')
                             + row.Cell(QStringLiteral("nachname")) + QLatin1Char('\r')
                             + row.Cell(QStringLiteral("email")) + QStringLiteral("\r\rwirklich löschen?");
    // No is the preset answer here, unlike for a sign-up, since pressing Enter without reading
    // would otherwise delete a recipient.
    if (MsgBox(question, Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Achtung!"),
               Prompt::Answer::No)
            == Prompt::Answer::Yes
        && !row.isNull()) {
        // The index is taken from the handle at this moment, not from current, because rows may
        // have moved while the question was open.
        grid->DeleteRow(row.Index());
    }
    if (!form)
        return;
    form->moxText2->setText(QString());
    // Runs after Yes and No alike: the next row with the same address becomes current, or the user
    // learns that there is none. The handle is tested, since that row may have vanished meanwhile.
    if (found >= 1 && !next.isNull() && next.Index() >= 1)
        grid->setRow(next.Index());
    else if (found < 1)
        MsgBox(QStringLiteral("Kein weiterer Eintrag gefunden!"), Prompt::Buttons::Ok, Prompt::Icon::Information);
}
