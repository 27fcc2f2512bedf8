/*
 * Builds an unsubscribe link from an address, a subject and a link text and inserts it at the
 * caret. The "insert" button reads the three boxes, linkHtml joins them into one mailto anchor
 * with the help of mailtoSubject, and insertAndClose of the base class delivers it. The controls
 * must be created before the window is placed and the focus set.
 */
#include "workbench/compose/abmeldelink1.h"

#include "common/Forms.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The preset subject and two labels spell out the same marker, so a change here has to be made
// there as well.
const QString kEmailMarker = QStringLiteral("!EMAIL!");

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text keeps Qt from guessing whether a caption is rich text; it is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

moxText *makeBox(const QString &name, const QString &text, QLabel *caption, QWidget *parent)
{
    auto *box = new moxText(moxText::LineBox, parent);
    box->setObjectName(name);
    box->setText(text);
    // Each caption must be created before its box, because it is passed in here.
    caption->setBuddy(box);
    return box;
}
}

abmeldelink1::abmeldelink1(Form1 *form, QWidget *parent)
    : InsertDialog(form, QStringLiteral("abmeldelink1"), QStringLiteral("Abmeldelink einfügen"), parent)
{
    createControls();
    placeWindow(6675, 4230);
    // The address is the only box without a preset, so typing starts there.
    txtAbmeldemail->setFocus();
}

// The dialog is deleted once it has closed; the inserted HTML is its only result.
void abmeldelink1::showModal(Form1 *form) { execAndDelete(new abmeldelink1(form)); }

void abmeldelink1::createControls()
{
    roLabel4 = createHeadline(QStringLiteral("Abmeldefunktion"));
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Abmeldelink konfigurieren und einfügen"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = makeLabel(QStringLiteral("Label2"),
                       QStringLiteral("Vergessen Sie nicht die eMail-Adresse, welche die Abmeldungen empfangen "
                                      "soll, anzugeben"),
                       this);
    Label3 = makeLabel(QStringLiteral("Label3"),
                       QStringLiteral("Geben Sie hier bitte die eMail-Adresse ein, welche die Abmeldungen "
                                      "empfangen soll:"),
                       this);
    txtAbmeldemail = makeBox(QStringLiteral("txtAbmeldemail"), QString(), Label3, this);
    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("Geben Sie hier den Text des Abmeldelinks ein:"), this);
    txtLinktext = makeBox(QStringLiteral("txtLinktext"), QStringLiteral("Aus dem Newsletter austragen..."), Label4, this);
    Label5 = makeLabel(QStringLiteral("Label5"),
                       QStringLiteral("Geben Sie hier die Betreffzeile der eMail ein ( !EMAIL! steht für die "
                                      "Empfängermail ):"),
                       this);
    txtBetreff2 = makeBox(QStringLiteral("txtBetreff2"), QStringLiteral("Austragen von: !EMAIL!"), Label5, this);
    Label6 = makeLabel(QStringLiteral("Label6"),
                       QStringLiteral("!EMAIL! = Variable für die eMail-Adresse des Empfängers."), this);
    QFont small = Label6->font();
    small.setItalic(true);
    Label6->setFont(small);

    Command1 = new moxCommand3(QStringLiteral("&Einfügen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Makes Enter insert the link from any of the boxes.
    Command1->setDefault(true);
    Command2 = new moxCommand3(QStringLiteral("&Abbrechen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    auto *layout = new QVBoxLayout(this);
    // No side margins here, so that the headline band reaches the window's edges; the body below
    // brings its own.
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(2);
    layout->addWidget(roLabel4);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 4, 9, 0);
    body->setSpacing(2);
    body->addWidget(Label1);
    body->addWidget(Label2);
    body->addSpacing(4);
    body->addWidget(Label3);
    body->addWidget(txtAbmeldemail);
    body->addWidget(Label4);
    body->addWidget(txtLinktext);
    body->addWidget(Label5);
    body->addWidget(txtBetreff2);
    body->addWidget(Label6);
    // Takes up the spare height of the fixed window and so keeps the buttons at the bottom.
    body->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(Command1, &moxCommand3::Click, this, &abmeldelink1::insertLink);
    connect(Command2, &moxCommand3::Click, this, &QDialog::reject);
}

QString abmeldelink1::mailtoSubject(const QString &subject)
{
    // The marker stays as typed so that the send run finds it; everything else is
    // percent-encoded as UTF-8, keeping only the characters a mailto field value
    // may hold as they are (a "+" is encoded, some programs read it as a blank).
    QStringList pieces = subject.split(kEmailMarker);
    for (QString &piece : pieces)
        piece = QString::fromLatin1(QUrl::toPercentEncoding(piece, "!$'()*,;:@"));
    return pieces.join(kEmailMarker);
}

// The subject is percent-encoded first and HTML-escaped second. A "&" typed in it has become %26
// by then and cannot begin another mailto field. The address is trimmed and HTML-escaped but not
// percent-encoded, and the link text is escaped so that a typed "<" appears as a character.
QString abmeldelink1::linkHtml(const QString &address, const QString &subject, const QString &linkText)
{
    return QStringLiteral("<a href=\"mailto:") + address.trimmed().toHtmlEscaped() + QStringLiteral("?subject=")
           + mailtoSubject(subject).toHtmlEscaped() + QStringLiteral("\">") + linkText.toHtmlEscaped()
           + QStringLiteral("</a>");
}

void abmeldelink1::insertLink()
{
    // The boxes are read at the click, so the link holds their latest text; the dialog then closes
    // as accepted.
    insertAndClose(linkHtml(txtAbmeldemail->Text(), txtBetreff2->Text(), txtLinktext->Text()));
}
