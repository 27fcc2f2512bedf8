/*
 * Opens the file and colour dialogs, each through a replaceable hook or, with no hook set, through
 * Qt. A filter string is first split into Qt name filters, so the hook and the Qt dialog receive
 * the same list.
 */
#include "basStdDlg.h"
#include "KinetelColors.h"
#include <QColorDialog>
#include <QFileDialog>
#include <QPointer>

namespace {

basStdDlg::OpenDialogHook &openHook()
{
    static basStdDlg::OpenDialogHook hook;
    return hook;
}

basStdDlg::ColorDialogHook &colorHook()
{
    static basStdDlg::ColorDialogHook hook;
    return hook;
}

QString qtOpenDialog(QWidget *owner, const QStringList &filters, const QString &title, const QString &initDir,
                     int &filterIndex)
{
    // A QPointer because the owner may be destroyed while exec runs and would delete the dialog
    // with it; the check after exec relies on that.
    QPointer<QFileDialog> dialog = new QFileDialog(owner, title, initDir);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(filters);
    // The index counts from 1: 2 selects filters[1], while 0 or a number past the end falls back
    // to the first.
    if (!filters.isEmpty())
        dialog->selectNameFilter(filters.value(filterIndex > 0 ? filterIndex - 1 : 0, filters.front()));
    const bool ok = dialog->exec() == QDialog::Accepted;
    QString path;
    if (dialog && ok && !dialog->selectedFiles().isEmpty()) {
        path = dialog->selectedFiles().front();
        // Back to counting from 1; a filter not found in the list gives -1 + 1 = 0, which again
        // means the first.
        filterIndex = int(filters.indexOf(dialog->selectedNameFilter())) + 1;
    }
    delete dialog;
    return path;
}

} // namespace

void basStdDlg::setOpenDialogHook(OpenDialogHook hook) { openHook() = std::move(hook); }
void basStdDlg::setColorDialogHook(ColorDialogHook hook) { colorHook() = std::move(hook); }

QStringList basStdDlg::nameFilters(const QString &filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    // A closing bar leaves an empty last part. Kept, it would turn "A|*.a|B|" into a second filter
    // B with no patterns.
    if (filter.endsWith(QLatin1Char('|')))
        parts.removeLast();
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // For "GIF (*.gif)" with "*.gif;*.png" the text from the last bracket is cut and the
        // pair's own patterns follow: "GIF (*.gif *.png)".
        const QString description = parts[i].trimmed();
        // A description that already names its patterns keeps them as they are.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            out << description.left(description.lastIndexOf(QLatin1Char('('))).trimmed() + " (" + patterns + ")";
        else
            out << description + " (" + patterns + ")";
    }
    return out;
}

QString basStdDlg::ShowOpenDialog(QWidget *owner, const QString &filter, const QString &title,
                                  const QString &initDir, int &filterIndex)
{
    const QStringList filters = nameFilters(filter);
    // A working copy, so a cancelled dialog leaves the caller's index unchanged.
    int index = filterIndex;
    const QString path = openHook() ? openHook()(owner, filters, title, initDir, index)
                                    : qtOpenDialog(owner, filters, title, initDir, index);
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return QString();
    filterIndex = index;
    return trimmed;
}

qint64 basStdDlg::ShowColorDialog(QWidget *owner, bool fullOpen)
{
    if (colorHook())
        return colorHook()(owner, fullOpen);
    // Custom colours start black on every call, and no colour is preselected.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::black));
    const QColor chosen = QColorDialog::getColor(QColor(Qt::black), owner);
    // An invalid colour means the dialog was cancelled. The 64-bit result keeps -1 apart from
    // every unsigned 32-bit colour.
    if (!chosen.isValid())
        return -1;
    return qint64(KinetelColors::fromQColor(chosen));
}
