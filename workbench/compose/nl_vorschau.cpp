/*
 * Lets the user look at either part of the newsletter being written in Form1. For the HTML part,
 * subject and document are joined into one text, put into the hidden moxText1, saved by that box
 * as vorschau.html and opened through CallWebsite. For the text part, the same Form1 is handed on
 * to vorschau_text. Each failure detected on the HTML path is thrown as a RuntimeError and ends in
 * one report, and the dialog stays open for another try.
 */
#include "workbench/compose/nl_vorschau.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/compose/vorschau_text.h"

#include "common/Forms.h"
#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"
#include "common/Shell.h"
#include "common/Twips.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"

#include <QHBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QVBoxLayout>

// Without a given form the existing main window is looked up once, here; m_form is not refreshed
// later.
nl_vorschau::nl_vorschau(Form1 *form, QWidget *parent)
    : QDialog(parent), m_form(form ? form : existingForm<Form1>())
{
    setObjectName(QStringLiteral("nl_vorschau"));
    setWindowTitle(QStringLiteral("Vorschau des Newsletters"));
    // CustomizeWindowHint switches off the default title bar buttons, so that only the title and
    // the close button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    createControls();
    setFixedSize(twipsToPixels(5880), twipsToPixels(2400));
    // Needs the final size, so it follows setFixedSize. Subtracting the dialog's own centre turns
    // the screen centre into a top left corner: a 392 by 160 dialog on a free area of 1920 by 1040
    // goes to 959 - 195 = 764 and 519 - 79 = 440. Without a screen the position is left to the
    // system.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A hidden widget takes no room in the layout, so the box can serve as a file buffer without
    // showing.
    moxText1->hide();
}

nl_vorschau::~nl_vorschau() = default;

void nl_vorschau::showModal(Form1 *form)
{
    execAndDelete(new nl_vorschau(form));
}

QString nl_vorschau::filePath() { return ProgramFolder::file(QStringLiteral("vorschau.html")); }

// Only the subject is escaped; documentHtml is markup already and goes in as it is. A subject "A <
// B" stands in the title as "A &lt; B".
QString nl_vorschau::previewFileText(const QString &subject, const QString &documentHtml)
{
    // The subject is typed text, not markup: a "<" or "&" must not end or break the title.
    return QStringLiteral("<title>Orvane-Newsletter Vorschau : ") + subject.toHtmlEscaped() + QStringLiteral("</title>")
           + documentHtml;
}

void nl_vorschau::createControls()
{
    auto *layout = new QVBoxLayout(this);
    roLabel4 = new QLabel(QStringLiteral("Vorschau"), this);
    roLabel4->setObjectName(QStringLiteral("roLabel4"));
    QFont bold = roLabel4->font();
    bold.setBold(true);
    roLabel4->setFont(bold);
    layout->addWidget(roLabel4);

    Label2 = new QLabel(QStringLiteral("Newsletter in der Vorschau betrachten..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);
    Label1 = new QLabel(QStringLiteral(
        "Um Ihren geschriebenen Newsletter in der Vorschau angezeigt zu bekommen, wählen Sie bitte unten "
        "zwischen TEXT und HTML. Da der Newsletter als multipart versendet wird, können Sie den "
        "unformatierten Textteil sowie den HTML-Teil ansehen."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1, 1);

    moxText1 = new moxText(moxText::MultiLineBox, this);
    moxText1->setObjectName(QStringLiteral("moxText1"));
    Captions::name(moxText1, QStringLiteral("Textteil des Newsletters"));
    layout->addWidget(moxText1);

    auto *buttons = new QHBoxLayout;
    Command2 = new moxCommand3(QStringLiteral("&HTML"), this);
    Command2->setDefault(true);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Zeigt den HTML-Teil im Standard-Browser an."));
    Command3 = new moxCommand3(QStringLiteral("&Text"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("Zeigt den Text-Teil an."));
    Command1 = new moxCommand3(QStringLiteral("&Abbrechen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    layout->addLayout(buttons);

    connect(Command2, &moxCommand3::Click, this, &nl_vorschau::showHtmlPreview);
    connect(Command3, &moxCommand3::Click, this, &nl_vorschau::showTextPreview);
    connect(Command1, &moxCommand3::Click, this, &QDialog::reject);
}

void nl_vorschau::showHtmlPreview()
{
    try {
        // Without a main window there is neither subject nor document to read, so the catch below
        // reports it before anything is dereferenced.
        if (!m_form)
            throw RuntimeError(91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        const QString subject = m_form->txtBetreff->Text();
        // Set before DocumentHtml is read below, so that the document is read with its title in
        // place.
        m_form->HTMLed1->setDocumentTitle(QStringLiteral("Orvane-Newsletter Vorschau: ") + subject);
        moxText1->setText(previewFileText(subject, m_form->HTMLed1->DocumentHtml()));
        // A failed write stops here; otherwise the browser would open whatever vorschau.html an
        // earlier preview had left.
        if (!moxText1->SaveToFile(filePath()))
            throw RuntimeError::pathFileAccess();
        // Results up to 32 count as failure and 33 upwards as success, the convention of
        // ShellExecute on Windows.
        if (CallWebsite(filePath()) <= 32)
            throw RuntimeError(RuntimeError::PathFileAccess,
                               QStringLiteral("Die Vorschau konnte nicht im Browser geöffnet werden: ") + filePath());
    } catch (const RuntimeError &e) {
        ShowErrorReport(e, QStringLiteral("nl_vorschau"));
    }
}

// A null m_form may be passed on: vorschau_text then looks for the existing main window itself.
void nl_vorschau::showTextPreview() { vorschau_text::showModal(m_form); }
