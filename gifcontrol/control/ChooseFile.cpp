/*
 * Lets the user pick a GIF file and writes its path to the Filename property of the first selected
 * control. setSelectedControls must come before EditProperty, or the chosen path has no target.
 * The surrounding window is hidden while the file dialog runs and closed afterwards, whether or
 * not a file was chosen.
 */
#include "ChooseFile.h"
#include "General.h"
#include "Kinetel.h"
#include "KinetelSettings.h"
#include "basStdDlg.h"
#include <QApplication>

namespace moxKinetel {

ChooseFile::ChooseFile(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChooseFile"));
    setWindowTitle(QStringLiteral("GIF-Datei"));
}

void ChooseFile::setSelectedControls(const QList<Kinetel *> &controls)
{
    m_controls.clear();
    for (Kinetel *k : controls)
        m_controls << QPointer<Kinetel>(k);
}

void ChooseFile::EditProperty(const QString &propertyName)
{
    if (propertyName != QLatin1String("Filename"))
        return;
    // The frame the host opened around this page gives way to the file dialog.
    QWidget *frame = window() != this ? window() : nullptr;
    if (frame)
        frame->hide();
    int filterIndex = 0;
    const QString path = basStdDlg::ShowOpenDialog(QApplication::activeWindow(),
                                                   QStringLiteral("GIF-Datei (*.gif)|*.gif"),
                                                   QStringLiteral("Datei auswählen"), KinetelSettings::initDir(),
                                                   filterIndex);
    // The folder is remembered even if no control is left to take the file.
    if (!path.isEmpty())
        rememberInitDir(path);
    if (frame)
        frame->close();
    // Looked up only after the dialog, since the control may have been destroyed while it was
    // open; the QPointer is then null.
    Kinetel *k = m_controls.isEmpty() ? nullptr : m_controls.front().data();
    if (path.isEmpty() || !k)
        return;
    // An older error must be gone before the write, so that the number tested below can only come
    // from it.
    k->clearLastError();
    writeProperty(m_writer, k, "Filename", path);
    if (k->lastErrorNumber() != 0) {
        k->clearLastError();
        Kinetel::showMessage(QStringLiteral("Die angegebene Bilddatei konnte nicht geladen werden!"));
    }
}

}
