/*
 * Stacks the HTML editor above two multi-line text boxes and creates the file dialog that belongs
 * to the page.
 */
#include "workbench/mainwindow/Form1TabNewsletter.h"

#include "platform/widgets/CommonDialog.h"
#include "platform/widgets/HTMLed.h"
#include "workbench/mainwindow/Form1TabHelpers.h"

#include <QVBoxLayout>

using namespace Form1TabHelpers;

Form1TabNewsletter::Form1TabNewsletter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabNewsletter"));
    auto *layout = new QVBoxLayout(this);
    HTMLed1 = new HTMLed(this);
    HTMLed1->setObjectName(QStringLiteral("HTMLed1"));
    HTMLed1->setDocumentName(QStringLiteral("Newsletter"));
    // The stretch factor of 1 gives the editor the spare height; the boxes below have none.
    layout->addWidget(HTMLed1, 1);
    moxText1 = box(QStringLiteral("moxText1"), moxText::MultiLineBox, this);
    moxText3 = box(QStringLiteral("moxText3"), moxText::MultiLineBox, this);
    layout->addWidget(moxText1);
    layout->addWidget(moxText3);
    // Owned by the page but not put in the layout, as it takes up no room there.
    CommonDialog1 = new CommonDialog(this);
    CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
}
