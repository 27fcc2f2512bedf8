// The document keys of the main window typed on a real X display while the
// caret is in the HTML editor, which takes most keys for itself.
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/WindowGallery.h"

#include "common/Shell.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxTabStrip.h"
#include "workbench/mainwindow/Form1.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Keys through the X server, as a keyboard types them.
void type(const QStringList &args)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool hasRecord(const ScriptedPrompt &prompt, ScriptedPrompt::Record::Kind kind)
{
    for (const ScriptedPrompt::Record &r : prompt.records)
        if (r.kind == kind)
            return true;
    return false;
}

TEST(EditorShortcutsTest, DocumentKeysWorkWhileTheCaretIsInTheEditor)
{
    GallerySession session;
    Form1 *f = session.form1();
    ScriptedPrompt prompt;
    QList<ShellCall> shellCalls;
    setShellLauncher([&](const ShellCall &call) {
        shellCalls << call;
        return true;
    });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("brief.html"));

    f->show();
    f->activateWindow();
    f->moxTabStrip1->setSelectedTab(5);
    ASSERT_TRUE(f->HTMLed1->waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return f->isActiveWindow(); }));
    QWidget *document = f->HTMLed1->findChild<QWidget *>(QStringLiteral("document"))->focusProxy();
    ASSERT_NE(document, nullptr);
    document->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == document; }));

    prompt.chooseFile(file);
    type({QStringLiteral("key"), QStringLiteral("ctrl+shift+s")});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(file); })) << "Strg+Umschalt+S saved nothing";

    moxCoolbarButton *quickSave = f->Coolbar1->ButtonItem(QStringLiteral("speichern2"));
    document->setFocus(Qt::MouseFocusReason);
    type({QStringLiteral("type"), QStringLiteral("Zq7")});
    ASSERT_TRUE(waitFor([&] { return quickSave->Enabled(); })) << "typing did not reach the editor";
    EXPECT_EQ(QApplication::focusWidget(), document);
    type({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    EXPECT_TRUE(waitFor([&] {
        QFile saved(file);
        return saved.open(QIODevice::ReadOnly) && saved.readAll().contains("Zq7");
    })) << "Strg+S did not save the typed text";

    prompt.clear();
    type({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    EXPECT_TRUE(waitFor([&] { return hasRecord(prompt, ScriptedPrompt::Record::OpenFile); }))
        << "Strg+O asked for no file";

    prompt.answer(Prompt::Answer::Cancel);
    document->setFocus(Qt::MouseFocusReason);
    type({QStringLiteral("key"), QStringLiteral("ctrl+n")});
    EXPECT_TRUE(waitFor([&] { return prompt.lastMessageText().contains(QStringLiteral("neue Nachricht")); }))
        << "Strg+N asked nothing";

    document->setFocus(Qt::MouseFocusReason);
    type({QStringLiteral("key"), QStringLiteral("F1")});
    EXPECT_TRUE(waitFor([&] { return !shellCalls.isEmpty(); })) << "F1 opened no help";
    setShellLauncher({});
}

}
