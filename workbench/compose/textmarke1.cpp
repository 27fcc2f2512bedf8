/*
 * Collects a name and a visible text and inserts them as a named anchor, in two steps on one
 * window. All widgets of both steps are created once; showInput and showHint only switch which of
 * them are visible and which button is the default. The typed values stay in txtMarke and moxText1
 * throughout, so stepping back keeps them and insertAnchor reads them from the hidden input area.
 * The name must not be empty to reach the hint step, which is where the insert button appears.
 */
#include "workbench/compose/textmarke1.h"

#include "common/Forms.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Plain text matters most for sprung_text, which shows what the user typed: a name containing tags
// must appear literally and not be rendered.
QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
}

textmarke1::textmarke1(Form1 *form, QWidget *parent)
    : InsertDialog(form, QStringLiteral("textmarke1"), QStringLiteral("Textmarke"), parent)
{
    createControls();
    placeWindow(5025, 3450);
    // createControls leaves the widgets of both steps unhidden, so this call has to follow it to
    // set the first step before the window opens.
    showInput();
}

void textmarke1::showModal(Form1 *form) { execAndDelete(new textmarke1(form)); }

void textmarke1::createControls()
{
    roLabel4 = createHeadline(QStringLiteral("Textmarke / Anker"));
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Text- / Sprungmarke (Anker) einfügen"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = makeLabel(QStringLiteral("Label2"),
                       QStringLiteral("Hier können Sie Sprungmarken in Ihrem eMailtext setzen, welche später per "
                                      "Link angesteuert werden."),
                       this);

    // A widget of its own lets the whole input step be hidden or shown with one call. The labels
    // and boxes below are its children and follow it.
    m_inputArea = new QWidget(this);
    m_inputArea->setObjectName(QStringLiteral("Eingabe"));
    Label3 = makeLabel(QStringLiteral("Label3"),
                       QStringLiteral("Geben Sie nun bitte den Namen Ihrer Sprungmarke in das dafür vorgesehene "
                                      "Textfeld ein."),
                       m_inputArea);
    Label4 = makeLabel(QStringLiteral("Label4"), QStringLiteral("Name der Text- / Sprungmarke:"), m_inputArea);
    txtMarke = new moxText(moxText::LineBox, m_inputArea);
    txtMarke->setObjectName(QStringLiteral("txtMarke"));
    Label4->setBuddy(txtMarke);
    Label6 = makeLabel(QStringLiteral("Label6"), QStringLiteral("Sichtbarer Text der Sprungmarke im Newsletter:"),
                       m_inputArea);
    moxText1 = new moxText(moxText::LineBox, m_inputArea);
    moxText1->setObjectName(QStringLiteral("moxText1"));
    Label6->setBuddy(moxText1);
    auto *input = new QVBoxLayout(m_inputArea);
    input->setContentsMargins(0, 0, 0, 0);
    input->setSpacing(2);
    input->addWidget(Label3);
    input->addSpacing(2);
    input->addWidget(Label4);
    input->addWidget(txtMarke);
    input->addWidget(Label6);
    input->addWidget(moxText1);
    input->addStretch(1);

    Frame1 = new QGroupBox(QStringLiteral("Hinweis"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label5 = makeLabel(QStringLiteral("Label5"),
                       QStringLiteral("Zum Einfügen der Sprungmarke als Link, müssen Sie im Newslettertext auf "
                                      "das 7. Icon von rechts (Hyperlink) der Iconleiste klicken. Dort wählen Sie "
                                      "bitte als Typ \"(anderer)\" aus und geben bei Link folgenden Text ein:"),
                       Frame1);
    sprung_text = makeLabel(QStringLiteral("sprung_text"), QStringLiteral("Sprungmarke"), Frame1);
    // Selectable by mouse and keyboard, so the link target can be copied into the hyperlink dialog
    // instead of being retyped.
    sprung_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    sprung_text->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    auto *hint = new QVBoxLayout(Frame1);
    // Tight, so the five lines of Label5 fit the height the input step gives the frame.
    hint->setContentsMargins(6, 2, 6, 2);
    hint->setSpacing(2);
    hint->addWidget(Label5);
    hint->addWidget(sprung_text);
    hint->addStretch(1);

    Command1 = new moxCommand3(QStringLiteral("&Weiter"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command4 = new moxCommand3(QStringLiteral("&Einfügen"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command2 = new moxCommand3(QStringLiteral("&Abbrechen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // This button has an icon and no caption, so the accessible name below is what a screen reader
    // can announce.
    Command3 = new moxCommand3(this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    Command3->setToolTip(QStringLiteral("Zurück zur Eingabe"));
    Command3->setAccessibleName(QStringLiteral("Zurück zur Eingabe"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(2);
    layout->addWidget(roLabel4);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 4, 9, 0);
    body->setSpacing(2);
    body->addWidget(Label1);
    body->addWidget(Label2);
    // The hint frame takes the place of the input area in the hint step.
    auto *steps = new QGridLayout;
    steps->setContentsMargins(0, 4, 0, 0);
    // Both widgets go into cell 0, 0. That works because showInput and showHint keep one of them
    // hidden, and the body keeps its place when the step changes.
    steps->addWidget(m_inputArea, 0, 0);
    steps->addWidget(Frame1, 0, 0);
    body->addLayout(steps, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addStretch(1);
    // Command1 and Command4 share one place; one of them shows.
    buttons->addWidget(Command1);
    buttons->addWidget(Command4);
    buttons->addWidget(Command2);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    // Follows each change of the name, so "Weiter" is enabled as soon as there is a character and
    // disabled again when the box is emptied.
    connect(txtMarke, &moxText::Change, this, &textmarke1::updateNext);
    connect(Command1, &moxCommand3::Click, this, &textmarke1::showHint);
    connect(Command3, &moxCommand3::Click, this, &textmarke1::showInput);
    connect(Command4, &moxCommand3::Click, this, &textmarke1::insertAnchor);
    connect(Command2, &moxCommand3::Click, this, &QDialog::reject);
}

// Escaping covers double quotes too, so a name such as a"b becomes a&quot;b and stays inside the
// attribute. An empty text gives an anchor that marks the place without showing anything.
QString textmarke1::anchorHtml(const QString &name, const QString &text)
{
    return QStringLiteral("<A name=\"") + name.toHtmlEscaped() + QStringLiteral("\">") + text.toHtmlEscaped()
           + QStringLiteral("</A>");
}

// Not HTML-escaped, since this is text for the user to enter and not markup: the name "Kapitel1"
// gives "#Kapitel1".
QString textmarke1::jumpTarget(const QString &name) { return QStringLiteral("#") + name; }

void textmarke1::updateNext() { Command1->setEnabled(!txtMarke->Text().isEmpty()); }

void textmarke1::showHint()
{
    // showHint is public and can be called without Command1, so the disabled button alone would
    // not keep an empty name out.
    if (txtMarke->Text().isEmpty())
        return;
    m_hintStep = true;
    // Built afresh on each change to the hint step, so a name altered after going back is shown
    // correctly.
    sprung_text->setText(jumpTarget(txtMarke->Text()));
    m_inputArea->hide();
    Frame1->show();
    Command3->show();
    Command1->hide();
    // The default role moves along with visibility; otherwise the hidden "Weiter" would keep it
    // while "Einfügen" is on show.
    Command1->setDefault(false);
    Command4->show();
    Command4->setDefault(true);
    // Comes after show, because the box that may have had the focus now lies in the hidden area
    // and Command4 has to be visible to take it.
    Command4->setFocus();
}

// The exact reverse of showHint, and also the constructor's way to the starting state; a widget
// switched in one of the two methods has to be switched back in the other.
void textmarke1::showInput()
{
    m_hintStep = false;
    Frame1->hide();
    Command3->hide();
    Command4->hide();
    Command4->setDefault(false);
    m_inputArea->show();
    Command1->show();
    Command1->setDefault(true);
    // No Change signal has come when the window opens, so the enabled state of "Weiter" is worked
    // out here from the box itself.
    updateNext();
    txtMarke->setFocus();
}

void textmarke1::insertAnchor() { insertAndClose(anchorHtml(txtMarke->Text(), moxText1->Text())); }
