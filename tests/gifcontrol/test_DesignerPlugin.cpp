// The form-designer plugin: loads, places a control in design mode, and its
// context menu works in a real designer core: the pages' changes go through the
// form window's cursor, land in the form's .ui text and can be undone.
#include "ChooseFile.h"
#include "General.h"
#include "GifBuilder.h"
#include "GifTestSupport.h"
#include "Kinetel.h"
#include "KinetelPropertyFrame.h"
#include "KinetelSettings.h"
#include "basStdDlg.h"
#include "frmAbout.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPluginLoader>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QtDesigner/QDesignerActionEditorInterface>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerObjectInspectorInterface>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs step on the next modal window once the event loop of exec() is running.
void onNextModal(std::function<void(QWidget *)> step)
{
    // The step is moved into the timer's lambda because this function returns before it runs. Call
    // it before the action that opens the window: that action blocks until the step has closed the
    // window. Steps may capture the test's locals by reference, since the test is still inside
    // that action.
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget *modal = QApplication::activeModalWidget();
        EXPECT_NE(modal, nullptr) << "no modal window opened";
        if (modal)
            step(modal);
    });
}

// A designer core with this build's plugin and nothing else: the library path
// holds only the plugin and Qt's image readers, so no other designer plugin loads.
// A designer runs one core per process, so the tests share one; each gets a form.
class DesignerCoreTest : public ::testing::Test {
protected:
    // The order matters: the plugin folder has to be filled and set as the only library path
    // before the core is created and initializePlugins looks for plugins. The widget box, editors
    // and integration come last because they are built on a finished core.
    static void SetUpTestSuite()
    {
        plugins = new QTemporaryDir;
        oldPaths = QCoreApplication::libraryPaths();
        QDir(plugins->path()).mkpath(QStringLiteral("designer"));
        // With the library path replaced, Qt finds its image format plugins only through this
        // link. The platform plugin needs none, as main has already built the QApplication.
        QFile::link(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"),
                    plugins->filePath(QStringLiteral("imageformats")));
        // Designer looks for custom widget plugins in the "designer" subfolder of each library
        // path.
        QFile::link(QStringLiteral(MOXKINETEL_DESIGNER_PLUGIN), plugins->filePath(QStringLiteral("designer/plugin.so")));
        QCoreApplication::setLibraryPaths({plugins->path()});
        top = new QMainWindow;
        core = QDesignerComponents::createFormEditor(nullptr);
        QDesignerComponents::initializeResources();
        QDesignerComponents::initializePlugins(core);
        core->setTopLevel(top);
        QDesignerComponents::createTaskMenu(core, top);
        // The tool windows get top as their parent, so deleting top in TearDownTestSuite deletes
        // them as well. The core has no parent and is deleted separately.
        core->setWidgetBox(QDesignerComponents::createWidgetBox(core, top));
        core->setPropertyEditor(QDesignerComponents::createPropertyEditor(core, top));
        core->setObjectInspector(QDesignerComponents::createObjectInspector(core, top));
        core->setActionEditor(QDesignerComponents::createActionEditor(core, top));
        core->setIntegration(new QDesignerIntegration(core, top));
    }
    static void TearDownTestSuite()
    {
        // The designer's windows ask the core when they go.
        delete top;
        delete core;
        // The old paths return before the folder is removed, so the library path does not name a
        // deleted folder.
        QCoreApplication::setLibraryPaths(oldPaths);
        delete plugins;
    }

    void SetUp() override
    {
        // Settings go to a folder of this test, so a remembered start folder neither reaches the
        // user's settings nor the next test.
        KinetelSettings::setRootFolder(store.path());
        Kinetel::setMessageHandler([this](const QString &text) { messages << text; });
        // Stands in for the file dialog: it counts the calls and returns nextPath, where an empty
        // string means that the user cancelled.
        basStdDlg::setOpenDialogHook([this](QWidget *, const QStringList &, const QString &, const QString &, int &) {
            ++dialogs;
            return nextPath;
        });
        form = core->formWindowManager()->createFormWindow(nullptr);
        // Loading the form from .ui text makes Designer create the control through the plugin,
        // just as when a saved form is opened. The control belongs to the form, so the pointer is
        // good only until TearDown.
        ASSERT_TRUE(form->setContents(QStringLiteral(
            "<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
            "<widget class=\"Kinetel\" name=\"Kinetel1\"/></widget></ui>")));
        control = form->mainContainer()->findChild<Kinetel *>(QStringLiteral("Kinetel1"));
        ASSERT_NE(control, nullptr);
        menu = qt_extension<QDesignerTaskMenuExtension *>(core->extensionManager(), control);
        ASSERT_NE(menu, nullptr);
        gif = files.filePath(QStringLiteral("bilder/anim.gif"));
        QDir().mkpath(files.filePath(QStringLiteral("bilder")));
        // A real 3 by 2 picture of one frame, so that choosing it succeeds and the tests can
        // expect no message.
        writeAllTo(gif, GifBuilder(3, 2, {qRgb(1, 2, 3), qRgb(4, 5, 6)}).image(0, 0, 3, 2, GifBuilder::solid(3, 2, 1)).bytes());
    }
    void TearDown() override
    {
        // The form and its control go first, while the hooks are still in place. The hooks are
        // cleared afterwards because they capture this fixture.
        delete form;
        basStdDlg::setOpenDialogHook(nullptr);
        Kinetel::setMessageHandler(nullptr);
        KinetelSettings::setRootFolder(QString());
    }

    // Finds a menu entry by its exact visible text, including the single ellipsis character, and
    // gives nullptr if none matches. The menu test below pins these texts.
    QAction *action(const QString &text) const
    {
        for (QAction *a : menu->taskActions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Counts the commands on the form's undo stack. Undoing moves the stack's position but does
    // not lower this count, so compare it before calling undo(). Each test has a new form and
    // starts at 0.
    int undoSteps() const { return form->commandHistory()->count(); }

    static inline QTemporaryDir *plugins = nullptr;
    static inline QStringList oldPaths;
    static inline QMainWindow *top = nullptr;
    static inline QDesignerFormEditorInterface *core = nullptr;
    QTemporaryDir store, files;
    QDesignerFormWindowInterface *form = nullptr;
    Kinetel *control = nullptr;
    QDesignerTaskMenuExtension *menu = nullptr;
    QString gif, nextPath;
    QStringList messages;
    int dialogs = 0;
};

} // namespace

TEST(KinetelDesignerPlugin, PlacesAControlInDesignMode)
{
    QPluginLoader loader(QStringLiteral(MOXKINETEL_DESIGNER_PLUGIN));
    QObject *instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    auto *plugin = qobject_cast<QDesignerCustomWidgetInterface *>(instance);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name(), "Kinetel");
    EXPECT_EQ(plugin->includeFile(), "Kinetel.h");
    EXPECT_TRUE(plugin->domXml().contains("class=\"Kinetel\""));
    QWidget host;
    QWidget *widget = plugin->createWidget(&host);
    auto *k = qobject_cast<Kinetel *>(widget);
    ASSERT_NE(k, nullptr);
    // A control made by the plugin is in design mode, so it does not report user mode.
    EXPECT_FALSE(k->IsUserMode());
    // No form window here: the announcement must simply go nowhere.
    k->setHyperlink(QStringLiteral("http://example.org"));
    // Setting a hyperlink changes the mouse pointer as well, so one setter touches two properties.
    EXPECT_EQ(k->MousePointer(), Kinetel::Hand);
}

TEST_F(DesignerCoreTest, ContextMenuOffersThePagesAndTheAboutBox)
{
    QStringList texts;
    for (QAction *a : menu->taskActions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Eigenschaften…", "GIF-Datei wählen…", "Info…"}));
    // Compares pointers: the preferred action has to be the same object as the menu entry, not
    // another one with the same text.
    EXPECT_EQ(menu->preferredEditAction(), action("Eigenschaften…"));
    EXPECT_FALSE(control->IsUserMode());
}

TEST_F(DesignerCoreTest, ChosenFileIsStoredInTheFormAndCanBeUndone)
{
    // Cancelled: nothing changes, nothing to undo.
    action("GIF-Datei wählen…")->trigger();
    // nextPath is still empty here, so the dialog was asked once and counted as cancelled.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(undoSteps(), 0);

    nextPath = gif;
    action("GIF-Datei wählen…")->trigger();
    EXPECT_EQ(control->Filename(), gif);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_TRUE(form->contents().contains(QStringLiteral("<string>%1</string>").arg(gif)));
    // Choosing a file also stores its folder as the start folder for the next dialog. That is a
    // setting and not part of the undo step.
    EXPECT_EQ(KinetelSettings::initDir(), files.filePath(QStringLiteral("bilder")));
    EXPECT_TRUE(messages.isEmpty());
    form->commandHistory()->undo();
    EXPECT_EQ(control->Filename(), QString());
    EXPECT_FALSE(form->contents().contains(gif));
}

TEST_F(DesignerCoreTest, PropertyFrameAppliesAsOneUndoStep)
{
    QStringList tabs;
    onNextModal([&](QWidget *modal) {
        auto *frame = qobject_cast<moxKinetel::KinetelPropertyFrame *>(modal);
        ASSERT_NE(frame, nullptr);
        for (int i = 0; i < frame->tabs->count(); ++i)
            tabs << frame->tabs->tabText(i);
        // AutoStart is on for a new control, so one click turns it off. The title contains an
        // ampersand and angle brackets to check that they are escaped in the .ui text and come
        // back unchanged.
        frame->page->chkAutoStart->click();
        frame->page->txtLoopCount->setText(QStringLiteral("3"));
        frame->page->txtToolTipTitle->setText(QStringLiteral("Grüße & <Tipp>"));
        frame->cmdOK->click();
    });
    action("Eigenschaften…")->trigger();
    EXPECT_EQ(tabs, (QStringList{"Allgemein", "GIF-Datei"}));
    EXPECT_FALSE(control->AutoStart());
    EXPECT_EQ(control->LoopCount(), 3);
    EXPECT_EQ(control->ToolTipTitle(), QStringLiteral("Grüße & <Tipp>"));
    // Only what changed is set in the form, and one undo takes it all back.
    EXPECT_EQ(undoSteps(), 1);
    const QString ui = form->contents();
    EXPECT_TRUE(ui.contains(QStringLiteral("name=\"LoopCount\"")));
    EXPECT_TRUE(ui.contains(QStringLiteral("Grüße &amp; &lt;Tipp&gt;")));
    // BorderStyle was shown on the page but not touched, so it must not be written to the form.
    EXPECT_FALSE(ui.contains(QStringLiteral("name=\"BorderStyle\"")));
    form->commandHistory()->undo();
    EXPECT_TRUE(control->AutoStart());
    EXPECT_EQ(control->LoopCount(), 0);
    EXPECT_EQ(control->ToolTipTitle(), QString());

    // Turning to the file page opens the file dialog; the chosen file is set
    // through the cursor too, and the frame closes.
    nextPath = gif;
    onNextModal([&](QWidget *modal) {
        auto *frame = qobject_cast<moxKinetel::KinetelPropertyFrame *>(modal);
        ASSERT_NE(frame, nullptr);
        // Switching the page is enough: it calls the dialog hook, and the frame closes by itself
        // without a click on OK.
        frame->tabs->setCurrentWidget(frame->filePage);
    });
    action("Eigenschaften…")->trigger();
    // The count is 1 and not 2 because the first visit to the frame never turned to the file page.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(control->Filename(), gif);
    EXPECT_TRUE(form->contents().contains(gif));
    form->commandHistory()->undo();
    EXPECT_EQ(control->Filename(), QString());
    // Goes through all top-level widgets because a frame that was only hidden would still be
    // listed there.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<moxKinetel::KinetelPropertyFrame *>(w), nullptr) << "the frame is gone";
}

TEST_F(DesignerCoreTest, InfoOpensTheAboutBox)
{
    QString title;
    onNextModal([&](QWidget *modal) {
        // The title is copied while the box is open. Closing it ends the modal call, after which
        // the pointer must not be used.
        title = modal->windowTitle();
        EXPECT_NE(qobject_cast<frmAbout *>(modal), nullptr);
        modal->close();
    });
    action("Info…")->trigger();
    EXPECT_EQ(title, QStringLiteral("moxKinetel ActiveX"));
    EXPECT_EQ(undoSteps(), 0);
}
