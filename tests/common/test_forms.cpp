/*
 * Checks how the program closes all its windows at once and when the window objects are really
 * deleted. Windows are made on the heap and watched through QPointer, which turns null on
 * deletion. Deletion is deferred, so the tests send the DeferredDelete events themselves and look
 * before and after. The unload state and the quit function are shared by the whole process, and
 * the fixture resets them around each test.
 */
#include "common/Forms.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
int g_quits = 0;
void countQuit() { ++g_quits; }

// Calls UnloadAllForms again from inside the unload, so a count above 1 would show that the nested
// call had reached the window a second time.
struct CountingWindow : QWidget, UnloadAware {
    int unloads = 0;
    void aboutToUnload() override
    {
        ++unloads;
        UnloadAllForms(); // a window that closes everything from its own close step
    }
};

struct UnloadFixture : ::testing::Test {
    UnloadFixture()
    {
        g_quits = 0;
        resetUnloadState();
        setQuitFunction(&countQuit);
    }
    ~UnloadFixture() override
    {
        // Pending deletions are carried out first, while the counting quit function is still set;
        // only then is the shared state put back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setQuitFunction(nullptr);
        resetUnloadState();
    }
};
}

TEST_F(UnloadFixture, EveryWindowClosesOnceShownOrHidden)
{
    QPointer<CountingWindow> a = new CountingWindow;
    QPointer<QWidget> hidden = new QWidget;
    a->show();
    UnloadAllForms();
    UnloadAllForms();
    // The window can still be read here, because closing it only scheduled the deletion.
    EXPECT_EQ(a->unloads, 1);
    EXPECT_EQ(g_quits, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(hidden.isNull());
}

TEST_F(UnloadFixture, FromInsideAModalDialogItsLoopEndsBeforeItGoes)
{
    QPointer<QDialog> dialog = new QDialog;
    bool aliveAfterExec = false;
    // With a delay of 0 the timer fires once exec() runs its event loop, so the unload comes from
    // inside the dialog.
    QTimer::singleShot(0, [] { UnloadAllForms(); });
    dialog->exec();
    aliveAfterExec = !dialog.isNull();
    EXPECT_TRUE(aliveAfterExec);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(UnloadFixture, ABusyWindowIsDeletedOnlyWhenItsHandlerEnds)
{
    QPointer<QWidget> w = new QWidget;
    {
        // While this object lives, even sending the deletion events must leave the window alive,
        // though already hidden.
        FormBusy busy(w);
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w.isNull());
        EXPECT_TRUE(w->isHidden());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// A dialog shown with execAndDelete is gone when it returns; closed by the unload
// from inside its exec(), it is left to the unload, which deletes it later.
TEST_F(UnloadFixture, ExecAndDeleteDestroysTheDialogOrLeavesItToTheUnload)
{
    struct Case {
        const char *name;
        bool unload;
    } cases[] = {{"closed by its button", false}, {"closed by the unload", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetUnloadState();
        QPointer<QDialog> dialog = new QDialog;
        QTimer::singleShot(0, [&] {
            if (c.unload)
                UnloadAllForms();
            else
                dialog->accept();
        });
        const int result = execAndDelete(dialog);
        EXPECT_EQ(result, c.unload ? QDialog::Rejected : QDialog::Accepted);
        // After a normal close the dialog is gone at once; after the unload it survives until the
        // deferred deletion is sent.
        EXPECT_EQ(dialog.isNull(), !c.unload);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}
