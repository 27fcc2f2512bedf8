/*
 * Asks for the address of an unsubscribe script and hands a finished "Abmelden" link to the
 * InsertDialog base. The constructor builds the controls, then places the window and sets the
 * focus; after that the button signals drive everything. The text of moxText1 is the only input:
 * testLink reads it to open the address, insertLink reads it to build the link and close.
 */
#include "workbench/compose/abmeldelink2.h"

#include "common/Forms.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

abmeldelink2::abmeldelink2(Form1 *form, QWidget *parent)
    : InsertDialog(form, QStringLiteral("abmeldelink2"), QStringLiteral("Abmeldelink zum Script"), parent)
{
    // Has to run first: moxText1 is null until createControls has made it, and setFocus below
    // dereferences it.
    createControls();
    placeWindow(5985, 2400);
    moxText1->setFocus();
}

void abmeldelink2::showModal(Form1 *form) { execAndDelete(new abmeldelink2(form)); }

void abmeldelink2::showEvent(QShowEvent *event)
{
    InsertDialog::showEvent(event);
    // The dialog selects the box's text as it takes the focus; the caret goes after
    // "http://" instead, so that typing completes the address rather than replacing it.
    QTimer::singleShot(0, moxText1, [this] { moxText1->setSelStart(int(moxText1->Text().size())); });
}

void abmeldelink2::createControls()
{
    roLabel4 = createHeadline(QStringLiteral("Abmeldelink"));
    Label2 = new QLabel(QStringLiteral("Abmeldelink zum Script einfügen...."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label1 = new QLabel(QStringLiteral("Geben Sie hier den Link ein, unter welchem das Abmeldescript aufgerufen "
                                       "werden kann (z. B. das mit dieser Software erstellte An- und "
                                       "Abmeldescript)."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Plain text keeps QLabel from guessing at markup in the wording.
    for (QLabel *label : {Label2, Label1})
        label->setTextFormat(Qt::PlainText);

    moxText1 = new moxText(moxText::LineBox, this);
    moxText1->setObjectName(QStringLiteral("moxText1"));
    moxText1->setText(QStringLiteral("http://"));
    moxText1->setButtonVisible(true);
    moxText1->setButtonToolTip(QStringLiteral("Link testen"));
    Label1->setBuddy(moxText1);

    Command1 = new moxCommand3(QStringLiteral("&Abbrechen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new moxCommand3(QStringLiteral("&Einfügen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(2);
    layout->addWidget(roLabel4);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 4, 9, 0);
    body->setSpacing(4);
    body->addWidget(Label2);
    body->addWidget(Label1);
    body->addWidget(moxText1);
    body->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    // Command1 was created first, so Tab would otherwise reach it before Command2, which stands to
    // its left.
    setTabOrder(Command2, Command1);  // Tab goes from left to right
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(moxText1, &moxText::ButtonClick, this, &abmeldelink2::testLink);
    connect(Command2, &moxCommand3::Click, this, &abmeldelink2::insertLink);
    connect(Command1, &moxCommand3::Click, this, &QDialog::reject);
}

// toHtmlEscaped also turns double quotes into entities, so no character of the address can end the
// attribute early. For example "a?b=1&c=2" is written as "a?b=1&amp;c=2", which a browser reads
// back as the typed address.
QString abmeldelink2::linkHtml(const QString &address)
{
    return QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\">Abmelden</a>");
}

bool abmeldelink2::isTestableAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QString abmeldelink2::refusedTestText()
{
    return QStringLiteral("Testen lassen sich nur Webadressen, die mit http:// oder https:// und einem "
                          "Servernamen beginnen (z. B. http://www.example.org/abmelden.php).");
}

void abmeldelink2::testLink()
{
    // isTestableAddress trims for itself; this trim is for CallWebsite, so that the address opened
    // is the one that was checked.
    const QString address = moxText1->Text().trimmed();
    if (!isTestableAddress(address)) {
        MsgBox(refusedTestText(), Prompt::Buttons::Ok, Prompt::Icon::Information);
        return;
    }
    CallWebsite(address);
}

void abmeldelink2::insertLink() { insertAndClose(linkHtml(moxText1->Text())); }
