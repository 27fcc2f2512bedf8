/*
 * Gives the insert dialogs their common frame and their last step, which hands the finished HTML
 * to the main window's editor. The main window is held by a pointer that turns null when the
 * window is destroyed; the dialog then still closes but inserts nothing.
 */
#include "workbench/compose/InsertDialog.h"

#include "common/Forms.h"
#include "common/Twips.h"
#include "platform/widgets/HTMLed.h"
#include "workbench/mainwindow/Form1.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

InsertDialog::InsertDialog(Form1 *form, const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent), m_form(form ? form : existingForm<Form1>())
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
}

QLabel *InsertDialog::createHeadline(const QString &text)
{
    auto *band = new QLabel(text, this);
    band->setObjectName(QStringLiteral("roLabel4"));
    band->setStyleSheet(QStringLiteral(
        "QLabel { font-weight: bold; font-size: 12pt; color: white; padding: 4px 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, stop:1 #7fb2e5); }"));
    return band;
}

void InsertDialog::placeWindow(int widthTwips, int heightTwips)
{
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    // Needs the fixed size, because half of it is subtracted: on a free area of 1920 by 1080
    // pixels a window of 400 by 200 is moved to 760, 440.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void InsertDialog::insertAndClose(const QString &html)
{
    if (m_form)
        m_form->HTMLed1->InsertHtml(html, 2);
    accept();
}
