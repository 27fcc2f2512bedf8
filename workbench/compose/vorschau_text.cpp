/*
 * Shows the plain-text part of the newsletter in a locked box that grows and shrinks with the
 * window. The text is copied once from Form1 in the constructor, so later edits there do not
 * appear in an open preview. Each resize event goes to resize::ResizeForm, which scales the box
 * from its recorded place.
 */
#include "workbench/compose/vorschau_text.h"
#include "workbench/mainwindow/Form1.h"

#include "common/Forms.h"
#include "common/Prompt.h"
#include "common/Twips.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/moxText.h"
#include "workbench/layout/resize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QResizeEvent>

namespace {

// Design client area and the box's place in it, in twips.
constexpr int kDesignWidth = 10005;
constexpr int kDesignHeight = 7350;
// These leave 10005 - 120 - 9735 = 150 twips free at the right and 7350 - 120 - 7095 = 135 below.
constexpr int kBoxLeft = 120;
constexpr int kBoxTop = 120;
constexpr int kBoxWidth = 9735;
constexpr int kBoxHeight = 7095;

}

vorschau_text::vorschau_text(Form1 *form, QWidget *parent)
    : QDialog(parent), m_form(form ? form : existingForm<Form1>())
{
    setObjectName(QStringLiteral("vorschau_text"));
    setWindowTitle(QStringLiteral("Vorschau vom Textteil des Newsletters"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    moxText1 = new moxText(moxText::MultiLineBox, this);
    moxText1->setObjectName(QStringLiteral("moxText1"));
    Captions::name(moxText1, QStringLiteral("Textteil des Newsletters"));
    moxText1->setLocked(true);
    connect(moxText1, &moxText::KeyPress, this, &vorschau_text::refuseKey);
    // Window and box get their design places before the window is first shown: ResizeForm records
    // what it finds for a new window name as 100 percent.
    resize(twipsToPixels(kDesignWidth), twipsToPixels(kDesignHeight));
    moxText1->setGeometry(twipsToPixels(kBoxLeft), twipsToPixels(kBoxTop), twipsToPixels(kBoxWidth),
                          twipsToPixels(kBoxHeight));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    load();
}

vorschau_text::~vorschau_text() = default;

void vorschau_text::showModal(Form1 *form)
{
    execAndDelete(new vorschau_text(form));
}

void vorschau_text::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    resize::ResizeForm(this);
}

void vorschau_text::load()
{
    // Without a main window the box stays empty and the title keeps its form without a subject.
    if (!m_form)
        return;
    setWindowTitle(QStringLiteral("Vorschau vom Textteil des Newsletters  -  Betreff: ") + m_form->txtBetreff->Text());
    moxText1->setText(m_form->HTMLed1->DocumentText());
}

// Receives the key by pointer, so writing 0 through it changes what the sender goes on with.
void vorschau_text::refuseKey(int *keyAscii)
{
    // The box is locked already; the key is swallowed so nothing else sees it.
    *keyAscii = 0;
    MsgBox(QStringLiteral("Hier ist keine Eingabe möglich, da es sich um eine reine Vorschau handelt."),
           Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Keine Eingabe möglich"));
}
