/*
 * Supplies the designer with the widget's description, its instances and its context menu.
 * initialize registers a factory that builds the menus later, on request, while createWidget makes
 * the controls themselves. m_initialized is only reported back; whether a repeated initialize
 * registers anything depends on the remembered manager.
 */
#include "KinetelDesignerPlugin.h"
#include "KinetelTaskMenu.h"
#include "Kinetel.h"
#include "KinetelDescriptions.h"
#include <QIcon>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QExtensionManager>

KinetelDesignerPlugin::KinetelDesignerPlugin(QObject *parent) : QObject(parent) {}

QString KinetelDesignerPlugin::name() const { return QStringLiteral("Kinetel"); }
QString KinetelDesignerPlugin::group() const { return QStringLiteral("moxKinetel"); }
QString KinetelDesignerPlugin::toolTip() const { return QString::fromUtf8(KinetelDescriptions::kLibraryText); }
QString KinetelDesignerPlugin::whatsThis() const { return toolTip(); }
QString KinetelDesignerPlugin::includeFile() const { return QStringLiteral("Kinetel.h"); }
QIcon KinetelDesignerPlugin::icon() const { return QIcon(); }
bool KinetelDesignerPlugin::isContainer() const { return false; }
bool KinetelDesignerPlugin::isInitialized() const { return m_initialized; }

void KinetelDesignerPlugin::initialize(QDesignerFormEditorInterface *core)
{
    // Each designer core has its own extension manager that needs the menu.
    QExtensionManager *manager = core ? core->extensionManager() : nullptr;
    // A second registration with the same manager would add another factory for the same menu. The
    // QPointer turns null when its manager is destroyed, so a new one at the same address still
    // gets registered.
    if (manager && manager != m_manager) {
        manager->registerExtensions(new KinetelTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
        m_manager = manager;
    }
    m_initialized = true;
}

QWidget *KinetelDesignerPlugin::createWidget(QWidget *parent)
{
    auto *control = new Kinetel(parent);
    control->setUserMode(false);
    // With control as context the connection ends with it. The form is looked up at each change,
    // since a new control need not sit on a form yet.
    connect(control, &Kinetel::propertyChanged, control, [control](const QString &) {
        if (QDesignerFormWindowInterface *form = QDesignerFormWindowInterface::findFormWindow(control))
            form->setDirty(true);
    });
    return control;
}

QString KinetelDesignerPlugin::domXml() const
{
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"Kinetel\" name=\"Kinetel1\">\n"
        "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>256</width><height>192</height></rect></property>\n"
        " </widget>\n"
        "</ui>\n");
}
