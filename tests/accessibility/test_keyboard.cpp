// The windows with the keyboard alone: Tab order, Enter and Escape in the
// dialogs, tab switching from anywhere in the main window, grid editing by typing.
#include "tests/support/AccessibilityAudit.h"
#include "tests/support/WindowGallery.h"

#include "common/Forms.h"
#include "common/Shell.h"
#include "workbench/support/copyright1.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "workbench/mainwindow/Form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace AccessibilityAudit;

namespace {

// gtest builds a new fixture object for every test, so each test gets its own session and a main
// window that no earlier test has switched or edited.
class KeyboardTest : public ::testing::Test {
protected:
    // Key clicks are sent to the focus widget, and Qt reports one only while a window is active.
    // That is why the window is both asked to activate and set active directly, and the pending
    // events are run before the caller moves focus or sends keys.
    Form1 *shownMainWindow()
    {
        Form1 *f = session.form1();
        f->show();
        f->activateWindow();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        return f;
    }
    // Puts the descriptions one per line, so a failed check shows which controls were meant and
    // not just a count.
    static QString names(const QList<QWidget *> &list, QWidget *window)
    {
        QStringList out;
        for (QWidget *w : list)
            out << describe(w, window);
        return out.join(QStringLiteral("\n  "));
    }
    // Tab from the first control comes round again, having visited every control
    // that Tab can reach, each once, in reading order.
    static void expectTabCycle(QWidget *window)
    {
        // Taken once, before any Tab is sent, so the walk is measured against the controls that
        // could take focus at the start.
        const QList<QWidget *> all = focusableNow(window);
        ASSERT_FALSE(all.isEmpty());
        // The bound grows with the window and leaves room for more than one full round: ten
        // controls give 10 * 2 + 5 = 25. A walk that repeats itself can then show up as too long
        // instead of running on.
        const QList<QWidget *> cycle = tabCycle(all.first(), int(all.size()) * 2 + 5);
        QList<QWidget *> missing;
        auto reached = [&](QWidget *w) {
            // Tab stops at one button of a radio group and the arrow keys do the rest. A radio
            // button therefore counts as reached when the walk visited any radio button with the
            // same parent: of three in one box, one visit covers all three.
            if (qobject_cast<QRadioButton *>(w))  // one stop for the whole group
                return std::any_of(cycle.begin(), cycle.end(), [&](QWidget *c) {
                    return qobject_cast<QRadioButton *>(c) && c->parentWidget() == w->parentWidget();
                });
            return cycle.contains(w);
        };
        for (QWidget *w : all)
            if (!reached(w))
                missing << w;
        EXPECT_TRUE(missing.isEmpty()) << "Tab never reaches:\n  " << names(missing, window).toStdString()
                                       << "\nvisited:\n  " << names(cycle, window).toStdString();
        // More stops than controls means that one was visited twice or that Tab landed on
        // something outside the list. Fewer stops are fine, because a radio group of three adds
        // three controls but one stop.
        EXPECT_LE(cycle.size(), all.size()) << "Tab is caught:\n  " << names(cycle, window).toStdString();
        const QStringList back = stepsAgainstReadingOrder(cycle, window);
        EXPECT_TRUE(back.isEmpty()) << "against the reading order:\n  "
                                    << back.join(QStringLiteral("\n  ")).toStdString();
    }

    // Builds the windows and takes them back: what a gallery entry's build returns goes to release
    // once the test is done with it.
    GallerySession session;
};

// Does for any gallery window what shownMainWindow does for the main one. Without the active
// window QApplication::focusWidget() has nothing to return, and keys would have no target.
void activate(QWidget *window)
{
    showForGallery(window);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

TEST_F(KeyboardTest, TabVisitsEveryControlOfEveryWindowInReadingOrder)
{
    for (const GalleryWindow &entry : galleryWindows()) {
        SCOPED_TRACE(entry.name.toStdString());
        QWidget *window = entry.build(session);
        activate(window);
        // expectTabCycle asserts that there is a first control to start from, so a window without
        // any focusable control is passed over.
        if (!focusableNow(window).isEmpty())
            expectTabCycle(window);
        // Reached even when an assertion in expectTabCycle fails, since a fatal failure in a
        // helper leaves only that helper.
        session.release(window);
    }
}

TEST_F(KeyboardTest, CtrlTabAndCtrlPageKeysSwitchTabsFromAnywhere)
{
    Form1 *f = shownMainWindow();
    moxTabStrip *tabs = f->moxTabStrip1;
    const int n = tabs->Tabs();
    // The step is the expected move along the strip, 1 forward and -1 back. Qt delivers Shift+Tab
    // as Key_Backtab, so the backward case uses that key together with both modifiers.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } keys[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_PageUp, Qt::ControlModifier, -1},
    };
    for (const auto &k : keys)
        for (int tab = 1; tab <= n; ++tab) {
            SCOPED_TRACE(QStringLiteral("key %1 on tab %2").arg(int(k.key)).arg(tab).toStdString());
            tabs->setSelectedTab(tab);
            QApplication::processEvents();
            // The last control of the page: the grid, the editor or a box.
            const QList<QWidget *> page = focusableNow(tabs->currentWidget());
            // A page without a focusable control still has to react to the keys, so the tab bar
            // takes the place of the start control there.
            QWidget *start = page.isEmpty() ? static_cast<QWidget *>(tabs->tabBar()) : page.last();
            start->setFocus(Qt::TabFocusReason);
            // Read back instead of using the start widget, because setFocus hands the focus on to
            // a focus proxy if the widget has one.
            QWidget *at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            QTest::keyClick(at, k.key, k.modifiers);
            // Tabs count from 1, the remainder from 0, and adding n keeps the left side from going
            // negative. With nine tabs, tab 9 and step 1 give (8 + 1 + 9) % 9 + 1 = 1, and tab 1
            // and step -1 give (0 - 1 + 9) % 9 + 1 = 9, so both ends wrap round.
            EXPECT_EQ(tabs->SelectedTab(), (tab - 1 + k.step + n) % n + 1) << describe(at, f).toStdString();
        }
}

TEST_F(KeyboardTest, TabLeavesTheEditorAndTheGrids)
{
    Form1 *f = shownMainWindow();
    // Pairs each control with the tab it stands on. The tab has to be selected first, as a control
    // on a hidden page cannot hold the focus.
    const struct {
        int tab;
        QWidget *control;
    } cases[] = {{5, f->HTMLed1}, {4, f->Grid1}, {9, f->Grid2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        f->moxTabStrip1->setSelectedTab(c.tab);
        if (auto *editor = qobject_cast<HTMLed *>(c.control)) {
            // The editor must report ready before its inner parts are looked up and given keys.
            ASSERT_TRUE(editor->waitUntilReady());
        }
        QApplication::processEvents();
        // Keys have to go to the widget that really holds the focus. For the grids that is the
        // control or its focus proxy; for the editor it is the proxy behind its child named
        // document, which replaces the first choice.
        QWidget *inside = c.control->focusProxy() ? c.control->focusProxy() : c.control;
        if (auto *editor = qobject_cast<HTMLed *>(c.control))
            inside = editor->findChild<QWidget *>(QStringLiteral("document"))->focusProxy();
        ASSERT_NE(inside, nullptr);
        inside->setFocus(Qt::TabFocusReason);
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget *after = QApplication::focusWidget();
        // Moving to another child inside the same control does not count as leaving it, so both
        // the unchanged widget and any descendant fail the check.
        EXPECT_FALSE(after == before || (after && c.control->isAncestorOf(after) && after != c.control))
            << "Tab stays in " << describe(after, f).toStdString();
        // The way back starts from where Tab led and must end in the same control, on the control
        // itself or on a part inside it.
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(QApplication::focusWidget() == c.control || c.control->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(KeyboardTest, EditorToolBarButtonsTakeFocus)
{
    Form1 *f = shownMainWindow();
    f->moxTabStrip1->setSelectedTab(5);
    QApplication::processEvents();
    int focusable = 0;
    for (QAbstractButton *b : f->HTMLed1->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(f) && (b->focusPolicy() & Qt::TabFocus))
            ++focusable;
    EXPECT_GE(focusable, 19);
}

}

namespace {

TEST_F(KeyboardTest, EnterPressesTheConfirmingButtonAndEscapeCloses)
{
    QList<ShellCall> shellCalls;
    // The launcher is replaced for the whole process. This one only records the call and returns
    // true, so a button that would open something outside the program starts nothing during the
    // test.
    setShellLauncher([&](const ShellCall &call) {
        shellCalls << call;
        return true;
    });
    // The confirming button of each dialog as it opens; Escape closes every dialog.
    const QHash<QString, QString> confirming = {
        {QStringLiteral("copyright1_1_Programm"), QStringLiteral("Command1")},
        {QStringLiteral("copyright1_2_Hersteller"), QStringLiteral("Command1")},
        {QStringLiteral("uebertragung_ok"), QStringLiteral("Command1")},
        {QStringLiteral("uploadmessage"), QStringLiteral("Command1")},
        {QStringLiteral("fehlerform"), QStringLiteral("Command1")},
        {QStringLiteral("hinedit_neu"), QStringLiteral("Command1")},
        {QStringLiteral("hinedit_editieren"), QStringLiteral("Command3")},
        {QStringLiteral("export1"), QStringLiteral("Command2")},
        {QStringLiteral("import1"), QStringLiteral("Command2")},  // the file is read: Enter imports
        {QStringLiteral("import2"), QStringLiteral("Command2")},
        {QStringLiteral("nl_vorschau"), QStringLiteral("Command2")},
        {QStringLiteral("script_erstellen_1_PHP-Script"), QStringLiteral("Command1")},
        {QStringLiteral("anabmeldung1_1_eMail-Text"), QStringLiteral("cmdFetchMails")},
        {QStringLiteral("emailanab_konto"), QStringLiteral("Command1")},
        {QStringLiteral("moxKinetel_Eigenschaften"), QStringLiteral("cmdOK")},
        {QStringLiteral("abmeldelink1"), QStringLiteral("Command1")},
        {QStringLiteral("abmeldelink2"), QStringLiteral("Command2")},
        {QStringLiteral("textmarke1_1_Eingabe"), QStringLiteral("Command1")},
        {QStringLiteral("textmarke1_2_Hinweis"), QStringLiteral("Command4")},
    };
    int dialogs = 0;
    for (const GalleryWindow &entry : galleryWindows()) {
        QWidget *window = entry.build(session);
        auto *dialog = qobject_cast<QDialog *>(window);
        // The gallery also holds windows that are not dialogs; Enter and Escape have no such
        // meaning there, so they are released at once.
        if (!dialog) {
            session.release(window);
            continue;
        }
        SCOPED_TRACE(entry.name.toStdString());
        ++dialogs;
        activate(dialog);
        // A dialog missing from the table skips the Enter half and is still checked for Escape.
        if (confirming.contains(entry.name)) {
            // Looks for the button Qt marks as default among those visible in the dialog, so a
            // hidden page's default button is not taken for the confirming one.
            QPushButton *byDefault = nullptr;
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->isDefault() && b->isVisibleTo(dialog))
                    byDefault = b;
            ASSERT_NE(byDefault, nullptr);
            EXPECT_EQ(byDefault->objectName(), confirming.value(entry.name));
            // Enter cannot click a disabled button. In that case the check ends with the button's
            // name.
            if (byDefault->isEnabled()) {
                QSignalSpy clicked(byDefault, &QPushButton::clicked);
                // Enter where the focus is when the dialog opens, unless a
                // multi-line box takes it for a new line.
                QWidget *at = QApplication::focusWidget();
                // The dialog itself is the target when the focus is missing or elsewhere; QDialog
                // then passes Enter to its default button.
                if (!at || !dialog->isAncestorOf(at) || qobject_cast<QPlainTextEdit *>(at))
                    at = dialog;
                QTest::keyClick(at, Qt::Key_Return);
                EXPECT_EQ(clicked.count(), 1) << describe(at, dialog).toStdString();
            }
            // Enter may have closed the dialog or changed its contents, so Escape is tried on a
            // newly built one.
            session.release(dialog);
            dialog = qobject_cast<QDialog *>(entry.build(session));
            activate(dialog);
        }
        QWidget *at = QApplication::focusWidget();
        QTest::keyClick(at && dialog->isAncestorOf(at) ? at : dialog, Qt::Key_Escape);
        // Checked before release, after which the pointer must not be used any more.
        EXPECT_FALSE(dialog->isVisible());
        session.release(dialog);
    }
    // Keeps the test from passing on a gallery that has lost its dialogs, where the loop would
    // check nothing.
    EXPECT_GE(dialogs, 20);
    // The recording launcher refers to the local list, so it has to be taken out before the list
    // goes out of scope.
    setShellLauncher({});
}

TEST_F(KeyboardTest, EnterOnALinkButtonOfTheAboutBoxClosesIt)
{
    QList<ShellCall> shellCalls;
    setShellLauncher([&](const ShellCall &call) {
        shellCalls << call;
        return true;
    });
    copyright1 about;
    about.show();
    QApplication::setActiveWindow(&about);
    auto *link = about.findChild<QPushButton *>(QStringLiteral("cmdWeb"));
    ASSERT_NE(link, nullptr);
    // A focused push button in a QDialog would normally take Enter for itself. Here Enter must
    // accept the box instead, which shows in the result, while the empty call list shows that the
    // link was not followed.
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_TRUE(shellCalls.isEmpty());
    setShellLauncher({});
}

// Starts every grid test on tab 4 with the focus in Grid1. The tests address row 2, hence the row
// check; a fatal failure in SetUp makes gtest skip the test body.
class GridKeyboardTest : public KeyboardTest {
protected:
    void SetUp() override
    {
        f = shownMainWindow();
        f->moxTabStrip1->setSelectedTab(4);
        QApplication::processEvents();
        ASSERT_GE(f->Grid1->Rows(), 2);
        f->Grid1->setFocus(Qt::TabFocusReason);
    }
    void goTo(int row, int column)
    {
        // Callers count rows and columns from 1 as the grid does, the model from 0: goTo(1, 3)
        // selects index (0, 2).
        f->Grid1->setCurrentIndex(f->Grid1->model()->index(row - 1, column - 1));
    }
    Form1 *f = nullptr;
};

TEST_F(GridKeyboardTest, TypingReplacesTheCellAndArrowsMove)
{
    goTo(1, 3);
    QTest::keyClick(f->Grid1, 'Z');
    // Has to hold before going on, since the next line takes the focus widget to be the open cell
    // editor.
    ASSERT_EQ(f->Grid1->EditState(), 1);
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, QStringLiteral("ora"));
    // Enter does nothing inside an open editor; Escape would undo, Tab keeps the text.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(f->Grid1->EditState(), 1);
    QTest::keyClick(editor, Qt::Key_Tab);
    // The first key both opened the editor and replaced the old text, so the cell holds Z followed
    // by ora and nothing of what stood there before.
    EXPECT_EQ(f->Grid1->Cell(1, 3), QStringLiteral("Zora"));

    // Tab may have opened the next cell for editing. An open editor would take the arrow keys for
    // its own cursor, so it is closed before the moves are tested.
    if (f->Grid1->EditState() == 1)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    f->Grid1->setFocus();
    goTo(1, 3);
    QTest::keyClick(f->Grid1, Qt::Key_Right);
    // The model index counts from 0 and Row() from 1. Right moves from cell 3, index 2, to index
    // 3; Down moves from row 1 to row 2, which leaves cell (2, 4) current for the F2 check.
    EXPECT_EQ(f->Grid1->currentIndex().column(), 3);
    QTest::keyClick(f->Grid1, Qt::Key_Down);
    EXPECT_EQ(f->Grid1->Row(), 2);
    QTest::keyClick(f->Grid1, Qt::Key_F2);
    EXPECT_EQ(f->Grid1->EditState(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(f->Grid1->EditState(), 0);
    EXPECT_EQ(f->Grid1->Cell(2, 4), QStringLiteral("Acker"));
}

TEST_F(GridKeyboardTest, SpaceTicksTheCheckBoxColumn)
{
    goTo(2, 1);
    // The cell is compared with its own earlier value, so the test does not depend on whether the
    // box starts ticked. Two presses must bring that value back, and no editor may open on the
    // way.
    const QString before = f->Grid1->Cell(2, 1);
    QTest::keyClick(f->Grid1, Qt::Key_Space);
    EXPECT_NE(f->Grid1->Cell(2, 1), before);
    EXPECT_EQ(f->Grid1->EditState(), 0);
    QTest::keyClick(f->Grid1, Qt::Key_Space);
    EXPECT_EQ(f->Grid1->Cell(2, 1), before);
}

TEST_F(KeyboardTest, SendButtonDropDownHighlightsItsFirstEntryAndIsExposed)
{
    Form1 *f = shownMainWindow();
    f->moxTabStrip1->setSelectedTab(9);
    QApplication::processEvents();
    // Asks for what a screen reader is given: the button has to announce its menu and offer it as
    // its one child, before the menu has ever been opened.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(f->cmdSend);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::ButtonMenu);
    EXPECT_TRUE(button->state().hasPopup);
    ASSERT_EQ(button->childCount(), 1);
    QAccessibleInterface *menu = button->child(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->childCount(), 1);
    EXPECT_EQ(menu->child(0)->text(QAccessible::Name), QStringLiteral("Testnachricht senden an..."));

    f->cmdSend->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->cmdSend, Qt::Key_Down, Qt::AltModifier);
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    // No arrow key was sent after opening, so an active action proves that the menu highlighted
    // its first entry by itself.
    ASSERT_NE(popup->activeAction(), nullptr);
    EXPECT_EQ(popup->activeAction()->objectName(), QStringLiteral("testmail"));
    // An open popup keeps taking keyboard input, so it must not outlive the test.
    popup->close();
}

TEST_F(KeyboardTest, RepeatedAccessKeyReachesThenPressesTheSaveButton)
{
    Form1 *f = shownMainWindow();
    f->moxTabStrip1->setSelectedTab(2);
    QApplication::processEvents();
    f->txtName->setFocus(Qt::TabFocusReason);
    QSignalSpy pressed(f->Command3, &QPushButton::clicked);
    // The first press may only move the focus to the button and must not click it; the second,
    // sent to the button now in focus, clicks it once. The selected tab stays the same both times.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->Command3);
    EXPECT_EQ(f->moxTabStrip1->SelectedTab(), 2);
    EXPECT_EQ(pressed.count(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(f->moxTabStrip1->SelectedTab(), 2);
}

}
