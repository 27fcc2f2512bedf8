#include "subscription/emailanab_konto.h"

#include "common/Forms.h"
#include "common/PasswordNotice.h"
#include "common/Prompt.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "common/Twips.h"
#include "platform/widgets/moxText.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("POP3");
}

emailanab_konto::emailanab_konto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("emailanab_konto"));
    setWindowTitle(QStringLiteral("eMail-Konto für An- und Abmeldungen einrichten"));
    // CustomizeWindowHint switches off the default title bar buttons, so the title and the close
    // button have to be asked for by name.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    createControls();
    // Wide enough for the whole caption in a title bar's bold font, beside its buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 96;
    // The larger width wins. At 15 twips to a pixel, 5400 gives 360; a bold caption of 300 pixels
    // plus the allowance of 96 gives 396, so the dialog becomes 396 wide.
    setFixedSize(std::max(twipsToPixels(5400), titleWidth), twipsToPixels(3900));
    load();
}

void emailanab_konto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, also when its opener is not shown yet.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

emailanab_konto::~emailanab_konto() = default;

void emailanab_konto::showModal(QWidget *parent)
{
    execAndDelete(new emailanab_konto(parent));
}

void emailanab_konto::createControls()
{
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("eMail-Konto für An- und Abmeldungen"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);
    Label2 = new QLabel(QStringLiteral("Geben Sie hier die POP3-Daten ein."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line3D1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    // Each call appends its box to the layout, so the order of the calls is the order on screen
    // and the tab order.
    auto box = [this, layout](const char *name, const QString &caption) {
        auto *text = new moxText(this);
        text->setObjectName(QString::fromLatin1(name));
        text->setCaption(caption);
        layout->addWidget(text);
        return text;
    };
    moxText1 = box("moxText1", QStringLiteral("Server POP3:"));
    moxText2 = box("moxText2", QStringLiteral("Username:"));
    moxText3 = box("moxText3", QStringLiteral("Passwort:"));
    moxText3->setPasswordMode(true);
    moxText4 = box("moxText4", QStringLiteral("POP3-Port:"));
    moxText4->setText(QStringLiteral("110"));
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command1 = new QPushButton(QStringLiteral("&Speichern"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1->setAutoDefault(false);
    Command1->setDefault(true);
    // With autoDefault off, this button does not become the default when it gets the focus; Enter
    // still goes to Command1 and saves.
    Command2->setAutoDefault(false);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &emailanab_konto::save);
    connect(Command2, &QPushButton::clicked, this, &emailanab_konto::reject);
}

void emailanab_konto::load()
{
    moxText1->setText(Settings::get(kSection, QStringLiteral("Server")));
    moxText2->setText(Settings::get(kSection, QStringLiteral("User")));
    moxText4->setText(Settings::get(kSection, QStringLiteral("Port")));
    // A missing port falls back to the usual POP3 port, since the line above has already replaced
    // the preset of createControls().
    if (moxText4->Text().isEmpty())
        moxText4->setText(QStringLiteral("110"));
    const QString stored = Settings::get(kSection, QStringLiteral("Passwort"));
    const SecretProtection::Revealed password = SecretProtection::reveal(stored);
    // The member stays empty for a readable password. Text in it therefore means that the settings
    // hold a value the user cannot see here.
    if (password.kind == SecretProtection::Kind::Unreadable)
        m_unreadablePassword = stored;
    moxText3->setText(password.text);
}

void emailanab_konto::save()
{
    Settings::set(kSection, QStringLiteral("Server"), moxText1->Text());
    Settings::set(kSection, QStringLiteral("User"), moxText2->Text());
    Settings::set(kSection, QStringLiteral("Port"), moxText4->Text());
    const QString typed = moxText3->Text();
    // An empty box over an unreadable password means that nothing was typed, so the stored value
    // is not touched.
    if (typed.isEmpty() && !m_unreadablePassword.isEmpty()) {
        accept();
        return;
    }
    const QString protectedText = SecretProtection::protect(typed);
    // The dialog stays open for another try. Server, user and port are stored by now; the old
    // password entry is unchanged.
    if (protectedText.isEmpty()) {
        // Never fall back to storing the password in the clear.
        MsgBox(PasswordNotice::notProtected(), Prompt::Buttons::Ok, Prompt::Icon::Critical);
        return;
    }
    Settings::set(kSection, QStringLiteral("Passwort"), protectedText);
    accept();
}
