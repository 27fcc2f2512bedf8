/*
 * Turns the stored properties into one file request, hands it to the current prompt and keeps the
 * chosen path as the new file name. Both public show methods end in the same private method and
 * differ only in the save flag. Properties must be set before the show call, since the request is
 * built at that moment.
 */
#include "platform/widgets/CommonDialog.h"

#include "common/Prompt.h"
#include "common/RuntimeError.h"

#include <QFileInfo>

CommonDialog::CommonDialog(QObject *parent) : QObject(parent) {}

QString CommonDialog::FileTitle() const { return QFileInfo(m_fileName).fileName(); }

void CommonDialog::ShowOpen() { show(false); }
void CommonDialog::ShowSave() { show(true); }

QString CommonDialog::toQtFilter(const QString &filter, int filterIndex)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // The bound i + 1 drops a last description without a pattern; an empty filter gives no
    // entries.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].trimmed().split(u';', Qt::SkipEmptyParts);
        // "*.*" means every file; on Linux it would only match names with a dot.
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        // Qt filters by the last parentheses of the entry, so the pattern part
        // replaces any patterns the description shows.
        if (description.endsWith(u')') && description.contains(u'('))
            description = description.left(description.lastIndexOf(u'(')).trimmed();
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    // The index counts from 1: "A|*.a|B|*.b" with 2 gives "B (*.b);;A (*.a)". An index out of
    // range keeps the order.
    if (filterIndex >= 1 && filterIndex <= entries.size())
        entries.move(filterIndex - 1, 0);
    return entries.join(QStringLiteral(";;"));
}

void CommonDialog::show(bool save)
{
    Prompt::FileRequest r;
    r.title = m_title;
    r.folder = m_initDir;
    r.fileName = m_fileName;
    r.filter = toQtFilter(m_filter, m_filterIndex);
    r.defaultSuffix = m_defaultExt;
    r.confirmOverwrite = (m_flags & OverwritePrompt) != 0;
    const QString chosen = save ? Prompt::current().saveFile(r) : Prompt::current().openFile(r);
    if (chosen.isEmpty()) {
        // Cleared before the throw, so a caller that catches the error finds an empty name too.
        m_fileName.clear();
        if (m_cancelError)
            throw RuntimeError(CancelErrorNumber, QStringLiteral("Abbrechen wurde gewählt."));
        return;
    }
    m_fileName = chosen;
}
