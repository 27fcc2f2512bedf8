// The commands of the main tool bar and of the sender list without the mouse:
// every key is reached by a menu entry or keys of its own, the keys clash with
// nothing else in the window, and the tooltips name them.
#include "tests/support/AccessibilityAudit.h"
#include "tests/support/WindowGallery.h"

#include "common/LineFile.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/Form1Commands.h"
#include "workbench/settings/absenderliste.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace AccessibilityAudit;

namespace {

QString tipOf(const moxCoolbarButton *b)
{
    return b->button()->defaultAction() ? b->button()->defaultAction()->toolTip() : b->button()->toolTip();
}

// Every key sequence the window binds: action shortcuts, shortcuts and the menu bar's access keys.
QList<QKeySequence> boundKeys(QWidget *window)
{
    QList<QKeySequence> keys;
    for (const QAction *a : window->findChildren<QAction *>())
        keys << a->shortcuts();
    for (const QShortcut *s : window->findChildren<QShortcut *>())
        keys << s->keys();
    for (const QMenuBar *bar : window->findChildren<QMenuBar *>())
        for (const QAction *menu : bar->actions())
            if (const QKeySequence k = QKeySequence::mnemonic(menu->text()); !k.isEmpty())
                keys << k;
    return keys;
}

TEST(ShortcutTest, EveryMainToolBarKeyIsReachedByAMenuEntryOrItsOwnKeys)
{
    GallerySession session;
    Form1 *f = session.form1();
    const QList<QKeySequence> bound = boundKeys(f);
    int checked = 0;
    for (int i = 1; i <= f->Coolbar1->ButtonCount(); ++i) {
        const moxCoolbarButton *b = f->Coolbar1->ButtonItem(i);
        if (b->isSeparator())
            continue;
        // The settings key has no command of its own, only its drop-down items.
        QStringList keys = b->MenuItemKeys();
        if (keys.isEmpty())
            keys << b->Key();
        for (const QString &key : keys) {
            SCOPED_TRACE(key.toStdString());
            ++checked;
            const Form1Commands::KeyboardRoute route = f->commands()->keyboardRoute(key);
            EXPECT_FALSE(route.isEmpty()) << "neither a menu entry nor keys";
            if (!route.menuEntry.isEmpty()) {
                const QAction *entry = f->menuAction(route.menuEntry);
                ASSERT_NE(entry, nullptr) << route.menuEntry.toStdString();
                EXPECT_EQ(entry->menu(), nullptr);
            }
            for (const QKeySequence &k : route.keys) {
                EXPECT_LE(bound.count(k), 1) << k.toString().toStdString() << " is bound twice";
                if (b->MenuItemKeys().isEmpty()) {
                    EXPECT_TRUE(tipOf(b).contains(Captions::keyText({k}))) << tipOf(b).toStdString();
                }
            }
        }
    }
    EXPECT_EQ(checked, 11);
}

TEST(ShortcutTest, DocumentKeysAreTheDesktopsAndTheTooltipsNameThem)
{
    GallerySession session;
    Form1 *f = session.form1();
    const struct {
        const char *key;
        QKeySequence keys;
        const char *tip;
    } cases[] = {
        {"neu", QKeySequence(Qt::CTRL | Qt::Key_N), "Neu (Strg+N)"},
        {"laden", QKeySequence(Qt::CTRL | Qt::Key_O), "Newslettertext öffnen (Strg+O)"},
        {"speichern", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "Newslettertext speichern unter (Strg+Umschalt+S)"},
        {"speichern2", QKeySequence(Qt::CTRL | Qt::Key_S), "Newslettertext speichern (Strg+S)"},
        {"helpi", QKeySequence(Qt::Key_F1), "Hilfe (F1)"},
        {"beenden", QKeySequence(Qt::CTRL | Qt::Key_Q), "Programm beenden (Strg+Q)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const moxCoolbarButton *b = f->Coolbar1->ButtonItem(QString::fromLatin1(c.key));
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(b->Shortcuts().isEmpty());
        EXPECT_EQ(b->Shortcuts().first(), c.keys);
        EXPECT_EQ(tipOf(b), QString::fromUtf8(c.tip));
    }
    // The stored tooltip stays the window's own text.
    EXPECT_EQ(f->Coolbar1->ButtonItem(QStringLiteral("laden"))->ToolTip(), QStringLiteral("Newslettertext öffnen"));
}

class SenderListKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = session.form1();
        w = new absenderliste(form);
        showForGallery(w);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        ASSERT_GE(w->Grid2->Rows(), 2);
        w->Grid2->setFocus(Qt::TabFocusReason);
        w->Grid2->setCurrentIndex(w->Grid2->model()->index(0, 0));
    }
    void TearDown() override { session.release(w); }
    void press(QKeyCombination key) { QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers()); }
    static int storedLines() { return int(LineFile::read(absenderliste::filePath()).lines.size()); }

    GallerySession session;
    Form1 *form = nullptr;
    absenderliste *w = nullptr;
};

TEST_F(SenderListKeysTest, InsertAndCtrlNAddAProfileWhoseEditorOpensOnTheName)
{
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Insert), QKeyCombination(Qt::CTRL, Qt::Key_N)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const int rows = w->Grid2->Rows();
        w->Grid2->setFocus();
        press(key);
        ASSERT_EQ(w->Grid2->EditState(), 1);
        EXPECT_EQ(w->Grid2->currentIndex().column(), 0);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zo'ra $\\<"));
        press(QKeyCombination(Qt::Key_Tab));
        EXPECT_EQ(w->Grid2->Rows(), rows + 1);
        EXPECT_EQ(w->Grid2->Cell(rows + 1, 1), QStringLiteral("Zo'ra $\\<"));
        EXPECT_EQ(w->Grid2->Cell(rows + 1, 8), QStringLiteral("25"));
        EXPECT_EQ(storedLines(), rows + 1);
        if (w->Grid2->EditState() == 1)
            press(QKeyCombination(Qt::Key_Escape));
    }
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SenderListKeysTest, EnterEditsTheCellEscapeLeavesTheEditorThenClosesTheWindow)
{
    const QString before = w->Grid2->Cell(1, 1);
    press(QKeyCombination(Qt::Key_Return));
    ASSERT_EQ(w->Grid2->EditState(), 1);
    // Enter inside the editor does nothing; Escape undoes the edit and keeps the window.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
    press(QKeyCombination(Qt::Key_Return));
    EXPECT_EQ(w->Grid2->EditState(), 1);
    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(w->Grid2->EditState(), 0);
    EXPECT_EQ(w->Grid2->Cell(1, 1), before);
    EXPECT_TRUE(w->isVisible());
    press(QKeyCombination(Qt::Key_F2));
    EXPECT_EQ(w->Grid2->EditState(), 1);
    press(QKeyCombination(Qt::Key_Escape));
    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SenderListKeysTest, DeleteSaveAndApplyByKeys)
{
    const int rows = w->Grid2->Rows();
    press(QKeyCombination(Qt::Key_Delete));
    EXPECT_EQ(w->Grid2->Rows(), rows - 1);
    EXPECT_EQ(storedLines(), rows - 1);

    ASSERT_TRUE(QFile::remove(absenderliste::filePath()));
    press(QKeyCombination(Qt::CTRL, Qt::Key_S));
    EXPECT_EQ(storedLines(), rows - 1);

    w->Grid2->setCurrentIndex(w->Grid2->model()->index(0, 0));
    const QString name = w->Grid2->Cell(1, 1);
    form->txtName->setText(QStringLiteral("vorher"));
    press(QKeyCombination(Qt::CTRL, Qt::Key_Return));
    EXPECT_EQ(form->txtName->Text(), name);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SenderListKeysTest, SaveAndApplyByKeysTakeWhatTheOpenCellEditorHolds)
{
    const struct {
        QKeyCombination key;
        const char *typed;
    } cases[] = {
        {QKeyCombination(Qt::CTRL, Qt::Key_S), "Gespeichert im Editor"},
        {QKeyCombination(Qt::CTRL, Qt::Key_Return), "Übernommen im Editor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        w->Grid2->setFocus();
        w->Grid2->setCurrentIndex(w->Grid2->model()->index(0, 0));
        press(QKeyCombination(Qt::Key_Return));
        ASSERT_EQ(w->Grid2->EditState(), 1);
        press(QKeyCombination(Qt::CTRL, Qt::Key_A));
        const QString typed = QString::fromUtf8(c.typed);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        form->txtName->setText(QStringLiteral("vorher"));
        press(c.key);
        EXPECT_EQ(w->Grid2->EditState(), 0);
        EXPECT_EQ(w->Grid2->Cell(1, 1), typed);
        EXPECT_EQ(LineFile::read(absenderliste::filePath()).lines.value(0).section(QLatin1Char(';'), 0, 0), typed);
        if (c.key.key() == Qt::Key_Return) {
            EXPECT_EQ(form->txtName->Text(), typed);
        }
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(SenderListKeysTest, TabReachesEveryToolBarKeyAndTheTooltipsNameTheKeys)
{
    const struct {
        const char *key;
        const char *keys;
    } cases[] = {
        {"save_grid", "(Strg+S)"}, {"neu_grid", "(Einfg, Strg+N)"}, {"grid_edit", "(F2, Eingabe)"},
        {"grid_weg", "(Entf)"},    {"hinzu_bar", "(Strg+Eingabe)"}, {"schlie_bar", "(Esc)"},
    };
    const QList<QWidget *> cycle = tabCycle(w->Grid2, 20);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const moxCoolbarButton *b = w->Coolbar1->ButtonItem(QString::fromLatin1(c.key));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(cycle.contains(b->button()));
        EXPECT_TRUE(tipOf(b).contains(QString::fromUtf8(c.keys))) << tipOf(b).toStdString();
    }
    // Space on a key runs it.
    const int rows = w->Grid2->Rows();
    QWidget *add = w->Coolbar1->ButtonItem(QStringLiteral("neu_grid"))->button();
    add->setFocus(Qt::TabFocusReason);
    QTest::keyClick(add, Qt::Key_Space);
    EXPECT_EQ(w->Grid2->EditState(), 1);
    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_LE(w->Grid2->Rows(), rows + 1);
}

}
