/*
 * Builds a dialog around one General page and ties its buttons to that page's changed state. Apply
 * writes the changes and leaves the dialog open; OK writes them too and closes only if the page
 * then holds none; Cancel closes without writing. showModal wraps creation, the modal run and
 * deletion in one call.
 */
#include "KinetelPropertyFrame.h"
#include "General.h"
#include "Kinetel.h"
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace moxKinetel {

KinetelPropertyFrame::KinetelPropertyFrame(const QList<Kinetel *> &controls, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KinetelPropertyFrame"));
    setWindowTitle(QStringLiteral("Eigenschaften"));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    page = new General;
    // The tab takes its caption from the page's window title and makes the tab widget the page's
    // owner.
    tabs->addTab(page, page->windowTitle());
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply = new QPushButton(QStringLiteral("Übernehmen"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // The page signals only a change of state, so the button has to start out in the unchanged
    // one.
    cmdApply->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    connect(page, &General::changedChanged, cmdApply, &QPushButton::setEnabled);
    connect(cmdApply, &QPushButton::clicked, page, &General::ApplyChanges);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (page->Changed())
            page->ApplyChanges();
        // A file that is not there keeps the frame open, as the page said so.
        if (!page->Changed())
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    page->setSelectedControls(controls);
    // The size is fixed last, once the layout is complete and the page is filled.
    setFixedSize(sizeHint());
}

bool KinetelPropertyFrame::showModal(const QList<Kinetel *> &controls, QWidget *parent)
{
    // exec runs a nested event loop in which a parent may be destroyed along with this dialog. The
    // QPointer is then null, and deleting null does nothing.
    QPointer<KinetelPropertyFrame> frame = new KinetelPropertyFrame(controls, parent);
    const bool ok = frame->exec() == QDialog::Accepted;
    delete frame.data();
    return ok;
}

}
