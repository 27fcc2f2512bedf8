/*
 * Adds actions for a Kinetel to the designer's context menu and carries their edits into the form.
 * The factory creates a menu object for a control when the designer requests the extension. Both
 * editing actions pass the result of writer() to their editor, so that the editor itself need not
 * know whether the control sits in a form window.
 */
#include "KinetelTaskMenu.h"
#include "ChooseFile.h"
#include "Kinetel.h"
#include "KinetelPropertyFrame.h"
#include <QAction>
#include <QUndoStack>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>

namespace {

// Through the form window's cursor, one undo step per change; an unchanged
// value is left alone so that it is not marked as set in the form.
void writeThroughForm(QDesignerFormWindowInterface *form, Kinetel *control, const char *name,
                      const QVariant &value)
{
    // The current value is converted to the new value's type first, so an int 50 equals a double
    // 50.0 and nothing is written. If the conversion fails, the value is written.
    QVariant current = control->property(name);
    if (current.convert(value.metaType()) && current == value)
        return;
    form->cursor()->setWidgetProperty(control, QString::fromLatin1(name), value);
}

} // namespace

KinetelTaskMenu::KinetelTaskMenu(Kinetel *control, QObject *parent)
    : QObject(parent), m_control(control)
{
    actProperties = new QAction(QStringLiteral("Eigenschaften…"), this);
    actProperties->setObjectName(QStringLiteral("actProperties"));
    actChooseFile = new QAction(QStringLiteral("GIF-Datei wählen…"), this);
    actChooseFile->setObjectName(QStringLiteral("actChooseFile"));
    actAbout = new QAction(QStringLiteral("Info…"), this);
    actAbout->setObjectName(QStringLiteral("actAbout"));
    connect(actProperties, &QAction::triggered, this, &KinetelTaskMenu::editProperties);
    connect(actChooseFile, &QAction::triggered, this, &KinetelTaskMenu::chooseFile);
    connect(actAbout, &QAction::triggered, this, [this] {
        if (m_control)
            m_control->ShowAboutBox();
    });
}

QAction *KinetelTaskMenu::preferredEditAction() const { return actProperties; }

QList<QAction *> KinetelTaskMenu::taskActions() const { return {actProperties, actChooseFile, actAbout}; }

moxKinetel::PropertyWriter KinetelTaskMenu::writer() const
{
    QDesignerFormWindowInterface *form = m_control ? QDesignerFormWindowInterface::findFormWindow(m_control) : nullptr;
    // Outside a form window there is no cursor to write through, so the stored m_writer is handed
    // out instead.
    if (!form)
        return m_writer;
    // The lambda holds a bare form pointer, so the writer must not be used after the form window
    // is gone.
    return [form](Kinetel *control, const char *name, const QVariant &value) {
        writeThroughForm(form, control, name, value);
    };
}

void KinetelTaskMenu::editProperties()
{
    if (!m_control)
        return;
    QDesignerFormWindowInterface *form = QDesignerFormWindowInterface::findFormWindow(m_control);
    // One apply is one step on the undo stack.
    if (form)
        form->commandHistory()->beginMacro(QStringLiteral("Eigenschaften von %1").arg(m_control->objectName()));
    // The call has to sit between beginMacro and endMacro: writes made while the dialog runs then
    // join into one undo entry.
    moxKinetel::KinetelPropertyFrame::showModal({m_control.data()}, m_control->window(), true, writer());
    // Must close the macro on the same stack, or later commands would keep joining it.
    if (form)
        form->commandHistory()->endMacro();
}

void KinetelTaskMenu::chooseFile()
{
    if (!m_control)
        return;
    moxKinetel::ChooseFile page;
    // Set before EditProperty, so that the chosen file name can go through the form.
    page.setPropertyWriter(writer());
    page.setSelectedControls({m_control.data()});
    page.EditProperty(QStringLiteral("Filename"));
}

KinetelTaskMenuFactory::KinetelTaskMenuFactory(QExtensionManager *parent) : QExtensionFactory(parent) {}

// Null tells the extension manager that this factory does not serve the request, either because
// another interface is wanted or because the object is not a Kinetel. The menu object belongs to
// the parent passed in.
QObject *KinetelTaskMenuFactory::createExtension(QObject *object, const QString &iid, QObject *parent) const
{
    if (iid != QLatin1String(Q_TYPEID(QDesignerTaskMenuExtension)))
        return nullptr;
    if (auto *control = qobject_cast<Kinetel *>(object))
        return new KinetelTaskMenu(control, parent);
    return nullptr;
}
