/*
 * Keeps the attachment list of the main window and starts the upload of local pictures. The list
 * widget is the only store: adding, removing and paths() all work on its rows, and each entry's
 * text is the file path. The button Command6 follows the selection through selectionChanged. Where
 * rows are taken out, the list's signals are blocked and the code decides about the button itself.
 */
#include "workbench/compose/Attachments.h"

#include "common/Product.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "platform/widgets/CommonDialog.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "workbench/mainwindow/Form1.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {
// Asks for the selection, not the current row, since Qt can have a current row that is not
// selected. Gives -1 when nothing is selected.
int selectedIndex(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void selectRow(QListWidget *list, int row)
{
    if (row >= 0) {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        list->clearSelection();
        list->setCurrentRow(-1);
    }
}
}

// The form becomes the QObject parent and deletes this object with itself. Its list and buttons
// must already exist, because they are connected right here.
Attachments::Attachments(Form1 *form) : QObject(form), m_form(form)
{
    form->lstAttachments->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(form->lstAttachments, &QListWidget::itemSelectionChanged, this, &Attachments::selectionChanged);
    connect(form->cmdAttachmentAdd, &moxCommand3::Click, this, &Attachments::addAttachment);
    connect(form->Command6, &moxCommand3::Click, this, &Attachments::removeSelected);
    connect(form->Command6, &moxCommand3::MenuClick, this, [this](const QString &key) {
        if (key == "alle_anlagen")
            removeAll();
    });
}

QStringList Attachments::paths() const
{
    QStringList list;
    for (int i = 0; i < m_form->lstAttachments->count(); ++i)
        list << m_form->lstAttachments->item(i)->text();
    return list;
}

void Attachments::clear()
{
    // Emptying the list is no selection change: "Anlage löschen" keeps its state.
    const QSignalBlocker quiet(m_form->lstAttachments);
    m_form->lstAttachments->clear();
}

void Attachments::selectionChanged()
{
    m_form->Command6->setEnabled(selectedIndex(m_form->lstAttachments) >= 0);
}

void Attachments::addAttachment()
{
    CommonDialog *dialog = m_form->CommonDialog1;
    QString path;
    // A failing step is passed over and the next one runs; a cancel ends the command.
    try {
        // Makes a cancelled dialog throw a RuntimeError from ShowOpen; the catch below then leaves
        // the list as it was.
        dialog->setCancelError(true);
        dialog->setFlags(CommonDialog::HideReadOnly | CommonDialog::NoValidate);
        dialog->setFilter(QStringLiteral("alle Dateien (*.*)|*.*"));
        dialog->setFilterIndex(1);
        dialog->setDefaultExt(QString());
        dialog->setDialogTitle(QStringLiteral("Anlage hinzufügen"));
        dialog->setFileName(QString());
        dialog->ShowOpen();
        path = dialog->FileName();
    } catch (const RuntimeError &) {
        return;
    }
    if (path.isEmpty())
        return;
    // The path is added without looking for an equal one, so a file chosen twice is listed twice.
    m_form->lstAttachments->addItem(path);
    // Selecting the new row also fires selectionChanged, which enables Command6.
    selectRow(m_form->lstAttachments, m_form->lstAttachments->count() - 1);
}

void Attachments::removeSelected()
{
    QListWidget *list = m_form->lstAttachments;
    int i = selectedIndex(list);
    if (i >= 0) {
        {
            const QSignalBlocker quiet(list);
            // takeItem hands the item over to the caller, so it must be deleted here. With the
            // signals blocked, the button does not react to the state in between.
            delete list->takeItem(i);
        }
        // The selection stays at the same place, or moves up if the last row went: of three
        // entries, removing row 2 leaves two, so i becomes 1. Removing the only entry gives -1,
        // and selectRow then clears the selection.
        if (i > list->count() - 1)
            i = list->count() - 1;
        selectRow(list, i);
    }
    // Set directly, because the removal itself was silent and a selection signal is not certain to
    // follow.
    m_form->Command6->setEnabled(i >= 0);
}

void Attachments::removeAll()
{
    if (MsgBox(QStringLiteral("Wollen Sie wirklich alle Anlagen löschen?"), Prompt::Buttons::YesNo,
               Prompt::Icon::Question, QStringLiteral("Vorsicht!!!!"))
        != Prompt::Answer::Yes)
        return;
    clear();
}

void Attachments::uploadLocalImages()
{
    HTMLed *editor = m_form->HTMLed1;
    if (editor->LocalImageCount() < 1) {
        MsgBox(QStringLiteral("Es sind keine Bilder im lokalen Verzeichnis vorhanden, welche auf den Server "
                              "geladen werden können!"),
               Prompt::Buttons::Ok, Prompt::Icon::Information, Product::name());
        return;
    }
    // The editor leaves its failure to us; a silent failure would mail broken pictures.
    if (!editor->UploadImages()) {
        QString text = QStringLiteral("Die lokalen Bilder konnten nicht alle auf den Server geladen werden.");
        if (!editor->lastUploadError().isEmpty())
            text += QStringLiteral("\r\r") + editor->lastUploadError();
        MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Critical);
    }
}
