#pragma once
#include "KinetelExport.h"
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The file and colour dialogs of the property pages. Tests put their own dialogs
// in place with the hooks; an empty hook goes back to Qt's dialogs.
namespace basStdDlg {

// filter: pairs "description|pattern|..." (patterns joined by ";"). filterIndex
// counts from 1 (0 = the first) and comes back as the chosen one. "" = cancelled.
MOXKINETEL_EXPORT QString ShowOpenDialog(QWidget *owner, const QString &filter, const QString &title,
                                         const QString &initDir, int &filterIndex);
// The chosen colour as 0x00BBGGRR, -1 when cancelled.
MOXKINETEL_EXPORT qint64 ShowColorDialog(QWidget *owner, bool fullOpen);

// The filter as name filters of a Qt file dialog, "description (patterns)".
MOXKINETEL_EXPORT QStringList nameFilters(const QString &filter);

using OpenDialogHook = std::function<QString(QWidget *owner, const QStringList &nameFilters, const QString &title,
                                             const QString &initDir, int &filterIndex)>;
using ColorDialogHook = std::function<qint64(QWidget *owner, bool fullOpen)>;
MOXKINETEL_EXPORT void setOpenDialogHook(OpenDialogHook hook);
MOXKINETEL_EXPORT void setColorDialogHook(ColorDialogHook hook);

}
