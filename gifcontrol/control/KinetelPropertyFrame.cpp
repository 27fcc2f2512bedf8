/*
 * Builds the dialog around the General page and, on request, a file page, and runs it modally for
 * a selection of controls. Edits stay in the General page until OK or Übernehmen calls
 * ApplyChanges, which changes the controls through the given writer. The page's changedChanged
 * signal switches the Übernehmen button, and its Changed state decides whether OK may close the
 * dialog.
 */
#include "KinetelPropertyFrame.h"
#include "ChooseFile.h"
#include "General.h"
#include "Kinetel.h"
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace moxKinetel {

KinetelPropertyFrame::KinetelPropertyFrame(const QList<Kinetel *> &controls, QWidget *parent, bool withFilePage,
                                           PropertyWriter writer)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KinetelPropertyFrame"));
    setWindowTitle(QStringLiteral("Eigenschaften"));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setAccessibleName(QStringLiteral("Registerkarten"));
    // Made without a parent: addTab hands the page to the tab widget, so it is destroyed together
    // with the dialog.
    page = new General;
    // Passed as a copy, because the file page may need the same writer below.
    page->setPropertyWriter(writer);
    tabs->addTab(page, page->windowTitle());
    if (withFilePage) {
        filePage = new ChooseFile;
        filePage->setPropertyWriter(writer);
        filePage->setSelectedControls(controls);
        tabs->addTab(filePage, filePage->windowTitle());
        connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
            // Compares the widget rather than a fixed index, so the order of the tabs can change.
            if (tabs->widget(index) == filePage)
                filePage->EditProperty(QStringLiteral("Filename"));
        });
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdApply = new QPushButton(QStringLiteral("Übernehmen"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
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
    // Comes after the connections, so that a change of state while the page fills itself already
    // reaches cmdApply.
    page->setSelectedControls(controls);
    setFixedSize(sizeHint());
}

bool KinetelPropertyFrame::showModal(const QList<Kinetel *> &controls, QWidget *parent, bool withFilePage,
                                     PropertyWriter writer)
{
    // exec runs an event loop in which the parent may be destroyed and take the frame with it. The
    // QPointer is then null and the delete has no effect.
    QPointer<KinetelPropertyFrame> frame = new KinetelPropertyFrame(controls, parent, withFilePage, std::move(writer));
    const bool ok = frame->exec() == QDialog::Accepted;
    delete frame.data();
    return ok;
}

}
