// The form-designer plugin: loads, places a control in design mode, and the
// control's own announcements reach the designer without a form around it.
#include "Kinetel.h"
#include <QPluginLoader>
#include <QWidget>
#include <gtest/gtest.h>
#ifdef MOXKINETEL_DESIGNER_PLUGIN
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#endif

TEST(KinetelDesignerPlugin, PlacesAControlInDesignMode)
{
#ifndef MOXKINETEL_DESIGNER_PLUGIN
    GTEST_SKIP() << "built without the designer plugin";
#else
    QPluginLoader loader(QStringLiteral(MOXKINETEL_DESIGNER_PLUGIN));
    QObject *instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    auto *plugin = qobject_cast<QDesignerCustomWidgetInterface *>(instance);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name(), "Kinetel");
    EXPECT_EQ(plugin->includeFile(), "Kinetel.h");
    EXPECT_TRUE(plugin->domXml().contains("class=\"Kinetel\""));
    QWidget form;
    QWidget *widget = plugin->createWidget(&form);
    auto *control = qobject_cast<Kinetel *>(widget);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->IsUserMode());
    // No form window here: the announcement must simply go nowhere.
    control->setHyperlink(QStringLiteral("http://example.org"));
    EXPECT_EQ(control->MousePointer(), Kinetel::Hand);
#endif
}
