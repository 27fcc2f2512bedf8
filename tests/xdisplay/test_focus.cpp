// Focus and activation as a desktop delivers them: keys and clicks go through the
// X server (xdotool), dialogs are the program's real ones, and another window can
// take the activation.
#include "common/Forms.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/recipients/import1.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

// Readable failure output.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

void xdotool(const QStringList &args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(u' ').toStdString();
    QTest::qWait(100);  // the events come back through the X server
}
void xkey(const QString &keys) { xdotool({"key", "--delay", "40", keys}); }
void xtype(const QString &text) { xdotool({"type", "--delay", "40", text}); }
void xclick(QWidget *w)
{
    const QPoint at = w->mapToGlobal(w->rect().center());
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    QString s = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
    if (const QWidget *p = w->parentWidget())
        s += QStringLiteral(" in ") + p->objectName();
    return s;
}

// Every page of the main window, as the user meets it.
class FocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.writeFile("emails.dat", "Wahr;anna@x.de;;;\r\nWahr;bert@x.de;;;\r\nWahr;carl@x.de;;;\r\n"
                                    "Wahr;bodo@x.de;;;\r\nWahr;dora@x.de;;;\r\n");
        form = defaultForm<Form1>();
        form->ensureLoaded();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override { delete form; }

    static bool activeAgain(QWidget *window)
    {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 3000);
    }

    TestEnvironment env{true};
    Form1 *form = nullptr;
};

TEST_F(FocusTest, TheSearchKeepsItsTextAndRowWhileAnotherWindowIsActive)
{
    moxText *box = form->moxText2;
    moxDataGrid *grid = form->Grid1;
    form->moxTabStrip1->setSelectedTab(4);
    QWidget *editor = box->findChild<QWidget *>(QStringLiteral("editor"));
    auto *button = box->findChild<QToolButton *>(QStringLiteral("button"));
    ASSERT_TRUE(editor && button);
    xclick(editor);
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(box->Text(), "");
    xtype("b");
    EXPECT_EQ(grid->Row(), 2);

    // The program's own message box after the last match, closed by a timer.
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); m && m->isVisible()) {
            shown = m->text();
            m->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(300);
    xclick(button);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_TRUE(shown.isEmpty());
    xclick(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    closer.stop();
    EXPECT_EQ(shown, "Kein weiterer Eintrag gefunden!");
    ASSERT_TRUE(activeAgain(form));
    EXPECT_EQ(box->Text(), "b");
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(box->ForeColor(), QColor(Qt::black));
    EXPECT_EQ(QApplication::focusWidget(), editor);

    // Another window of the desktop, then the main window again (Alt+Tab).
    QLineEdit other;
    other.setWindowTitle(QStringLiteral("Anderes Fenster"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(box->Text(), "b");
    form->activateWindow();
    ASSERT_TRUE(activeAgain(form));
    EXPECT_EQ(box->Text(), "b");
    EXPECT_EQ(grid->Row(), 4);
    xtype("o");
    EXPECT_EQ(box->Text(), "bo");
    EXPECT_EQ(grid->Row(), 4);

    // Focus given to another control while the window was inactive: the box has
    // been left once the window is active again.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    grid->setFocus(Qt::OtherFocusReason);
    form->activateWindow();
    ASSERT_TRUE(activeAgain(form));
    EXPECT_EQ(box->Text(), "eMail suchen...");
    EXPECT_EQ(box->ForeColor(), QColor(0x80, 0x80, 0x80));

    // Moving between controls still leaves and enters it.
    xclick(editor);
    EXPECT_EQ(box->Text(), "");
    xkey("Tab");
    EXPECT_EQ(box->Text(), "eMail suchen...");
}

TEST_F(FocusTest, TheKeyboardWorksAgainAfterAFileChosenFromTheCompletionList)
{
    env.writeFile("anlagen/brief.txt", "Hallo");
    const QString path = env.file("anlagen/brief.txt");
    // Typing in the editor and switching tabs by keyboard first, as the user did.
    form->moxTabStrip1->setSelectedTab(5);
    ASSERT_TRUE(form->HTMLed1->waitUntilReady());
    xclick(form->HTMLed1->findChild<QWidget *>(QStringLiteral("document")));
    xtype("Text");

    struct Case {
        const char *name;
        std::function<QWidget *()> open;  // shows the window, returns the chooser's button
        std::function<QString()> chosen;
    };
    QPointer<import1> importer;
    const Case cases[] = {
        {"Anlage hinzufügen",
         [&]() -> QWidget * {
             xkey("ctrl+Tab");
             return form->cmdAttachmentAdd;
         },
         [&] { return form->lstAttachments->count() ? form->lstAttachments->item(0)->text() : QString(); }},
        {"the importer's file box",
         [&]() -> QWidget * {
             importer = new import1(form);
             importer->open();
             if (!activeAgain(importer))
                 return nullptr;
             return importer->moxText1->findChild<QToolButton *>(QStringLiteral("button"));
         },
         [&] { return importer ? importer->moxText1->Text() : QString(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *button = c.open();
        ASSERT_NE(button, nullptr);
        QWidget *window = button->window();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), button) << describe(QApplication::focusWidget()).toStdString();

        // In the chooser: type the path until its completion list shows, and
        // press Enter with the list open.
        bool listOpen = false;
        QTimer::singleShot(300, [&] {
            if (!QTest::qWaitFor([] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); }, 5000))
                return;
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            xtype(path.chopped(4));
            (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
            xtype(path.right(4));
            listOpen = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
            xkey("Return");
            if (dialog->isVisible())
                dialog->reject();
        });
        xkey("space");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.chosen().isEmpty(); }, 10000));
        EXPECT_TRUE(listOpen) << "the completion list never opened";
        EXPECT_EQ(c.chosen(), path);

        // The window has the keyboard again: focus is back on the button, and Tab
        // moves on to another control.
        EXPECT_TRUE(activeAgain(window)) << describe(QApplication::activeWindow()).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), button) << describe(QApplication::focusWidget()).toStdString();
        xkey("Tab");
        QWidget *next = QApplication::focusWidget();
        EXPECT_TRUE(next && next != button && next->hasFocus() && next->window() == window)
            << describe(next).toStdString();
    }
    if (importer)
        importer->reject();
}

TEST_F(FocusTest, ATabSwitchByKeyboardEntersThePageAtItsFirstControl)
{
    moxTabStrip *tabs = form->moxTabStrip1;
    ASSERT_TRUE(form->HTMLed1->waitUntilReady());
    QWidget *document = form->HTMLed1->findChild<QWidget *>(QStringLiteral("document"));
    const int n = tabs->Tabs();
    for (const QString &keys : {QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+shift+Tab")})
        for (int from = 1; from <= n; ++from) {
            const int to = keys == "ctrl+Tab" ? from % n + 1 : (from + n - 2) % n + 1;
            SCOPED_TRACE(QStringLiteral("%1 from tab %2 to tab %3").arg(keys).arg(from).arg(to).toStdString());
            // Start on the last control of the page.
            tabs->setSelectedTab(from);
            QWidget *last = tabs->tabBar();
            for (QWidget *w : tabs->currentWidget()->findChildren<QWidget *>())
                if (w->isVisibleTo(tabs) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                    last = w;
            last->setFocus(Qt::TabFocusReason);
            xkey(keys);
            ASSERT_EQ(tabs->SelectedTab(), to);
            QWidget *at = QApplication::focusWidget();
            QWidget *page = tabs->currentWidget();
            ASSERT_NE(at, nullptr);
            if (to == 5) {
                EXPECT_TRUE(document->isAncestorOf(at)) << describe(at).toStdString();
                continue;
            }
            if (at == tabs->tabBar()) {  // only for a page without controls
                for (QWidget *w : page->findChildren<QWidget *>())
                    EXPECT_FALSE(w->isVisibleTo(page) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                        << describe(w).toStdString();
                continue;
            }
            EXPECT_TRUE(page->isAncestorOf(at)) << describe(at).toStdString();
            // The first control: Shift+Tab leaves the page.
            QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_FALSE(page->isAncestorOf(QApplication::focusWidget()))
                << describe(at).toStdString() << " is not the first; before it: "
                << describe(QApplication::focusWidget()).toStdString();
        }

    // Entered by keyboard, the editor takes what is typed into its document.
    tabs->setSelectedTab(4);
    xkey("ctrl+Tab");
    xtype("Zugang");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->HTMLed1->DocumentHtml().contains("Zugang"); }, 3000))
        << form->HTMLed1->DocumentHtml().toStdString();
}

}
