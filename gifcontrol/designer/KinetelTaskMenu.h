#pragma once
#include "General.h"
#include <QObject>
#include <QPointer>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>

class Kinetel;
class QAction;

// The control's entries in the designer's context menu: the property frame,
// the GIF file dialog and the About box. Every change goes through the form
// window's cursor, so it is stored in the form and can be undone.
class KinetelTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)
public:
    explicit KinetelTaskMenu(Kinetel *control, QObject *parent = nullptr);

    QAction *preferredEditAction() const override;
    QList<QAction *> taskActions() const override;

    // Where the changes go when the control sits on no form window (and in tests).
    void setPropertyWriter(moxKinetel::PropertyWriter writer) { m_writer = std::move(writer); }

    QAction *actProperties;
    QAction *actChooseFile;
    QAction *actAbout;

private:
    void editProperties();
    void chooseFile();
    moxKinetel::PropertyWriter writer() const;

    QPointer<Kinetel> m_control;
    moxKinetel::PropertyWriter m_writer;
};

class KinetelTaskMenuFactory : public QExtensionFactory {
    Q_OBJECT
public:
    explicit KinetelTaskMenuFactory(QExtensionManager *parent = nullptr);

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};
