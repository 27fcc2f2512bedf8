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
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(u';', u' ');
        // Qt reads the patterns from the last parentheses of the description.
        if (description.contains(u'(') && description.endsWith(u')'))
            entries << description;
        else
            entries << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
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
    const QString chosen = save ? Prompt::current().saveFile(r) : Prompt::current().openFile(r);
    if (chosen.isEmpty()) {
        m_fileName.clear();
        if (m_cancelError)
            throw RuntimeError(CancelErrorNumber, QStringLiteral("Abbrechen wurde gewählt."));
        return;
    }
    m_fileName = chosen;
}
