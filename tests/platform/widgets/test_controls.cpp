/*
 * Drives the form controls and the file dialog through their public calls and simulated mouse
 * clicks, then checks the state they report and the signals they emit. Each test builds its own
 * widgets, and signal spies are attached before the action whose events they count. Dialog calls
 * are answered by a scripted prompt that also records what was asked, so no user is needed. The
 * picture source for buttons is shared by the whole class, so the test that installs one also
 * takes it away again.
 */
#include "platform/widgets/CommonDialog.h"
#include "platform/widgets/FB_ToolsProgressBar.h"
#include "platform/widgets/RichTextBox.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/tssOfficeMenu.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpOption.h"
#include "platform/widgets/xpProgress.h"

#include "common/RuntimeError.h"
#include "tests/support/ScriptedPrompt.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(MenuCaption, CodesAtTheStartSetBoldAndItalicAndAreNotShown)
{
    // Each row pairs a raw caption with the text left after its codes are stripped and the two
    // flags those codes set. The ampersand marks the shortcut key and has to survive the
    // stripping.
    const struct {
        QString caption;
        QString text;
        bool bold, italic;
    } cases[] = {
        {"@B@IOnline-&Update starten...", "Online-&Update starten...", true, true},
        {"@I@B&Copyright", "&Copyright", true, true},
        {"@BLokale Bilder &uploaden", "Lokale Bilder &uploaden", true, false},
        {"@IKursiv", "Kursiv", false, true},
        {"&Hilfe", "&Hilfe", false, false},
        {"", "", false, false},
        {"@", "@", false, false},
        {"@X Text", "@X Text", false, false},          // unknown code stays
        {"@B@B doppelt", "@B doppelt", true, false},     // each code once
        {"Mail an info@Bla.de", "Mail an info@Bla.de", false, false},  // only at the start
        {"@b klein", "@b klein", false, false},
    };
    for (const auto &c : cases) {
        const auto parsed = tssOfficeMenu::parse(c.caption);
        EXPECT_EQ(parsed.text, c.text) << c.caption.toStdString();
        EXPECT_EQ(parsed.bold, c.bold) << c.caption.toStdString();
        EXPECT_EQ(parsed.italic, c.italic) << c.caption.toStdString();
    }
    // From here the same parsing is checked on live menus. The second entry sits in a nested
    // submenu, so decorate has to descend below the first level, and a separator on the way must
    // not stop it.
    QMenuBar bar;
    QMenu *file = bar.addMenu("&Datei");
    QAction *update = file->addAction("@B@IOnline-&Update starten...");
    file->addSeparator();
    QMenu *sub = file->addMenu("&Import");
    QAction *plain = sub->addAction("@BNur &eMail-Adressen...");
    // Has to run after the entries are added, because it rewrites the text and font of the actions
    // it finds in the bar.
    tssOfficeMenu::decorate(&bar);
    EXPECT_EQ(update->text(), "Online-&Update starten...");
    EXPECT_TRUE(update->font().bold());
    EXPECT_TRUE(update->font().italic());
    EXPECT_EQ(plain->text(), "Nur &eMail-Adressen...");
    EXPECT_TRUE(plain->font().bold());
    EXPECT_FALSE(plain->font().italic());
}

TEST(CommonDialogTest, FilterPairsDefaultsAndCancel)
{
    // The filter is a flat list of label and pattern pairs split by bars, and the index counts
    // pairs from 1. The chosen pair moves to the front of the Qt list: index 2 puts HTM before
    // HTML. A label without a pattern is dropped, so "A|*.a|B" leaves one pair, and index 5, being
    // out of range, changes nothing.
    const struct {
        QString filter;
        int index;
        QString qt;
    } filters[] = {
        {"HTML Datei (*.html)|*.html|HTM Datei (*.htm)|*.htm", 1, "HTML Datei (*.html);;HTM Datei (*.htm)"},
        {"HTML Datei (*.html)|*.html|HTM Datei (*.htm)|*.htm", 2, "HTM Datei (*.htm);;HTML Datei (*.html)"},
        {"alle Dateien (*.*)|*.*", 1, "alle Dateien (*)"},  // every file, dot or not
        {"HTML (*.htm)|*.html;*.htm", 1, "HTML (*.html *.htm)"},
        {"Texte|*.txt;*.csv", 1, "Texte (*.txt *.csv)"},
        {"", 1, ""},
        {"kaputt", 1, ""},
        {"A|*.a|B", 5, "A (*.a)"},
    };
    for (const auto &f : filters)
        EXPECT_EQ(CommonDialog::toQtFilter(f.filter, f.index), f.qt) << f.filter.toStdString();

    // The prompt is never passed to the dialog, yet its answers and records take effect there, so
    // it must exist before the first Show call and outlive the last.
    ScriptedPrompt prompt;
    CommonDialog dlg;
    dlg.setFilter("HTML Datei (*.html)|*.html");
    dlg.setDialogTitle("Anlage hinzufügen");
    dlg.setDefaultExt("html");
    prompt.chooseFile("/tmp/brief.html");
    dlg.ShowOpen();
    EXPECT_EQ(dlg.FileName(), "/tmp/brief.html");
    EXPECT_EQ(dlg.FileTitle(), "brief.html");
    // An assertion that ends the test, since reading records[0] from an empty list would be
    // undefined.
    ASSERT_EQ(prompt.records.size(), 1);
    EXPECT_EQ(prompt.records[0].kind, ScriptedPrompt::Record::OpenFile);
    EXPECT_EQ(prompt.records[0].title, "Anlage hinzufügen");

    // Only the overwrite flag makes a save dialog ask before replacing a file.
    for (const int flags : {0, int(CommonDialog::OverwritePrompt)}) {
        // Drops the records of earlier dialogs, so that exactly one is expected in each round and
        // records[0] belongs to this save.
        prompt.clear();
        dlg.setFlags(flags);
        prompt.chooseFile("/tmp/brief.html");
        dlg.ShowSave();
        ASSERT_EQ(prompt.records.size(), 1);
        EXPECT_EQ(prompt.records[0].file.confirmOverwrite, flags != 0);
    }
    dlg.setFlags(0);

    // No file was queued for this call, and the prompt treats that as a cancel. The path left by
    // the previous save is replaced by an empty one instead of being kept.
    dlg.ShowSave();  // cancelled: empty path
    EXPECT_EQ(dlg.FileName(), "");
    // With this set, the same unanswered dialog throws instead of returning, so the line after
    // ShowOpen is reached only when the error is missing.
    dlg.setCancelError(true);
    try {
        dlg.ShowOpen();
        ADD_FAILURE() << "a cancelled dialog raises an error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number, CommonDialog::CancelErrorNumber);
    }
}

TEST(ProgressBars, KeepFractionalValuesAsSet)
{
    xpProgress bar;
    // The bar is read back and increased each round, so any rounding in the store would add up:
    // cutting to whole numbers would end at 96 instead of 99.96. The local sum performs the same
    // additions and so carries the same floating-point error.
    bar.setMax(100);
    double v = 0;
    for (int i = 0; i < 6; ++i) {
        v += 16.66;
        bar.setValue(bar.Value() + 16.66);
    }
    EXPECT_DOUBLE_EQ(bar.Value(), v);
    EXPECT_EQ(bar.shownPerMille(), 1000);  // 99.96 shows all but nothing
    // Value and display part ways outside the range: 150 is stored as given, while the shown share
    // stops at 1000, and -5 shows as 0.
    bar.setValue(150);
    EXPECT_EQ(bar.Value(), 150);
    EXPECT_EQ(bar.shownPerMille(), 1000);
    bar.setValue(-5);
    EXPECT_EQ(bar.shownPerMille(), 0);
    bar.setMax(0);  // no range: nothing shown, no division
    bar.setValue(3);
    EXPECT_EQ(bar.shownPerMille(), 0);
    FB_Tools::ProgressBar main;
    main.setMax(100);
    main.setValue(42.5);
    EXPECT_EQ(main.Value(), 42.5);
    EXPECT_EQ(main.shownPerMille(), 425);
}

TEST(ToolBar, ButtonsByPositionSeparatorsIncludedAndMenuItems)
{
    moxCoolbar2 bar;
    for (const char *key : {"neu", "laden", "speichern"})
        bar.AddButton(key, QString("Tip ") + key);
    bar.AddSeparator();
    moxCoolbarButton *quick = bar.AddButton("speichern2", "Schnell speichern");
    moxCoolbarButton *settings = bar.AddButton("einstellungen", "Einstellungen");
    settings->AddMenuItem("ein_absender", "Absender");
    settings->AddMenuItem("ein_upload", "Upload");
    // Positions start at 1 and the separator takes one: three buttons fill 1 to 3, the separator
    // is 4, quick is 5 and settings is 6. Both 0 and 7 fall outside and give a null pointer.
    EXPECT_EQ(bar.ButtonItem(5), quick);
    EXPECT_TRUE(bar.ButtonItem(4)->isSeparator());
    EXPECT_EQ(bar.ButtonItem(0), nullptr);
    EXPECT_EQ(bar.ButtonItem(7), nullptr);
    EXPECT_EQ(bar.ButtonItem("laden"), bar.ButtonItem(2));
    bar.ButtonItem(5)->setEnabled(false);
    EXPECT_FALSE(quick->Enabled());
    bar.ButtonItem(4)->setEnabled(false);  // a separator takes it quietly

    QSignalSpy clicks(&bar, &moxCoolbar2::ButtonClick);
    QSignalSpy menus(&bar, &moxCoolbar2::MenuClick);
    bar.show();
    QTest::mouseClick(bar.ButtonItem(2)->button(), Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toString(), "laden");
    QTest::mouseClick(quick->button(), Qt::LeftButton);  // disabled: nothing
    EXPECT_EQ(clicks.size(), 1);
    // Qt numbers the actions from 0, so at(1) is the second entry, "ein_upload". The signal
    // reports the button's toolbar position, 6, along with the key of the entry.
    settings->button()->menu()->actions().at(1)->trigger();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0][0].toInt(), 6);
    EXPECT_EQ(menus[0][1].toString(), "ein_upload");
}

TEST(Buttons, ToggleCaptionPictureAndKeyedMenu)
{
    // The source is static and turns a picture number into an icon for every button, so it has to
    // be in place before setPicture is called.
    moxCommand3::setPictureSource([](int n) {
        QPixmap p(16, 16);
        p.fill(n == 6942 ? Qt::green : Qt::red);
        return QIcon(p);
    });
    moxCommand3 log("Logbuch a&ktivieren");
    log.setToggle(true);
    QSignalSpy clicked(&log, &moxCommand3::Click);
    EXPECT_FALSE(log.Pressed());
    QTest::mouseClick(&log, Qt::LeftButton);
    EXPECT_TRUE(log.Pressed());
    ASSERT_EQ(clicked.size(), 1);
    // A button that was never given an index reports -1 with its click.
    EXPECT_EQ(clicked[0][0].toInt(), -1);
    log.setPicture(6942);
    EXPECT_EQ(log.Picture(), 6942);
    EXPECT_FALSE(log.icon().isNull());
    log.setCaption("Logbuch &deaktivieren");
    EXPECT_EQ(log.Caption(), "Logbuch &deaktivieren");
    // Removes the shared source so that buttons in later tests don't draw their pictures from it.
    moxCommand3::setPictureSource(nullptr);

    moxCommand3 del("&Löschen");
    del.setIndex(2);
    del.AddMenuItem("alles", "&Alles löschen...!");
    QSignalSpy menu(&del, &moxCommand3::MenuClick);
    del.triggerMenuItem("alles");
    // An unknown key emits nothing, which is why the spy still holds one signal, carrying the
    // index 2 set above.
    del.triggerMenuItem("unbekannt");
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0][0].toString(), "alles");
    EXPECT_EQ(menu[0][1].toInt(), 2);
    del.setEnabled(false);
    EXPECT_FALSE(del.Enabled());
}

TEST(Buttons, AButtonWithItemsStillClicksAndItsArrowOpensTheItems)
{
    moxCommand3 send("&Senden");
    send.AddMenuItem("testmail", "Testmail senden...");
    // The click points depend on the final size: 5 pixels from the left must hit the caption part
    // and 4 pixels from the right the arrow.
    send.resize(send.sizeHint());
    send.show();
    QSignalSpy clicked(&send, &moxCommand3::Click);
    QTest::mouseClick(&send, Qt::LeftButton, {}, QPoint(5, send.height() / 2));
    EXPECT_EQ(clicked.size(), 1);
    QMenu *items = send.findChild<QMenu *>();
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->isVisible());
    // The menu has to open without blocking, otherwise this call would not return until it was
    // closed. The click count stays at 1 because the arrow doesn't count as a press of the button.
    QTest::mouseClick(&send, Qt::LeftButton, {}, QPoint(send.width() - 4, send.height() / 2));
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_TRUE(items->isVisible());
    items->hide();
}

TEST(SmallControls, TabsFromOneAndValuesWithClickEvents)
{
    moxTabStrip tabs;
    QLabel *pages[3];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tabs.AddTab(QString("Tab %1").arg(i + 1), pages[i] = new QLabel), i + 1);
    // A page reports itself visible only when its parent is shown too, so the visibility checks
    // below need this.
    tabs.show();
    EXPECT_EQ(tabs.SelectedTab(), 1);
    QSignalSpy tabClick(&tabs, &moxTabStrip::Click);
    tabs.setSelectedTab(3);
    EXPECT_EQ(tabs.SelectedTab(), 3);
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());
    // Tabs run from 1 to 3, so 0 and 9 are ignored: the selection stays at 3 and no further Click
    // is raised.
    tabs.setSelectedTab(0);
    tabs.setSelectedTab(9);
    EXPECT_EQ(tabs.SelectedTab(), 3);
    EXPECT_EQ(tabClick.size(), 1);

    xpCheck check("SMTP-Auth");
    QSignalSpy checkClick(&check, &xpCheck::Click);
    check.setValue(1);
    EXPECT_EQ(check.Value(), 1);
    check.setValue(0);
    EXPECT_EQ(check.Value(), 0);
    EXPECT_EQ(checkClick.size(), 2);  // the program's changes raise it too

    // The common parent is what makes the two options exclude each other; it also owns and deletes
    // them.
    QWidget group;
    auto *a = new xpOption("A", &group);
    auto *b = new xpOption("B", &group);
    QSignalSpy bClick(b, &xpOption::Click);
    a->setValue(true);
    b->setValue(true);
    EXPECT_FALSE(a->Value());
    EXPECT_TRUE(b->Value());
    EXPECT_EQ(bClick.size(), 1);

    RichTextBox rich;
    // Despite the method name, the text goes in as HTML. Reading it back gives styled markup, with
    // the bold tag turned into a font-weight.
    rich.setTextRTF("<p><b>Fehler</b> Nr. 5</p>");
    EXPECT_EQ(rich.Text(), "Fehler Nr. 5");
    EXPECT_TRUE(rich.TextRTF().contains("font-weight"));
    // Markup the control wrote itself must come back unchanged, so repeated loading and saving
    // doesn't alter a text.
    const QString again = rich.TextRTF();
    rich.setTextRTF(again);
    EXPECT_EQ(rich.TextRTF(), again);
}

}
