// The property pages: filling from a control, change marks, the file and colour
// dialogs with the remembered folder, and applying to the first control only.
#include "ChooseFile.h"
#include "General.h"
#include "GifBuilder.h"
#include "GifTestSupport.h"
#include "Kinetel.h"
#include "KinetelPropertyFrame.h"
#include "KinetelSettings.h"
#include "basStdDlg.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using moxKinetel::ChooseFile;
using moxKinetel::General;

namespace {

// Two plain frames of 20x10, red then green. The download test recognises the picture by its width
// of 20.
QByteArray twoFrames()
{
    const QList<QRgb> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    GifBuilder b(20, 10, colours);
    for (int i = 0; i < 2; ++i)
        b.control(0, 10).image(0, 0, 20, 10, GifBuilder::solid(20, 10, char(i)));
    return b.bytes();
}

// The arguments of one call of the file dialog. The filter index is kept by value, as it was when
// the dialog was asked for.
struct OpenCall {
    QStringList filters;
    QString title, initDir;
    int filterIndex;
};

// Puts recording hooks in place of message boxes, links and dialogs, so that the pages run without
// a user. A test sets the answer in nextPath or nextColour first, then clicks, then looks at the
// recorded calls.
class PropertyPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings go into a temporary folder, so the tests neither read nor change the user's
        // own.
        KinetelSettings::setRootFolder(store.path());
        Kinetel::setMessageHandler([this](const QString &text) { messages << text; });
        Kinetel::setLinkOpener([](const QUrl &) {});
        basStdDlg::setOpenDialogHook([this](QWidget *, const QStringList &filters, const QString &title,
                                            const QString &initDir, int &index) {
            openCalls.push_back({filters, title, initDir, index});
            // An empty path counts as a cancelled dialog.
            return nextPath;
        });
        basStdDlg::setColorDialogHook([this](QWidget *, bool fullOpen) {
            colourFullOpen.push_back(fullOpen);
            // A negative value counts as a cancelled dialog; other values are the chosen colour.
            return nextColour;
        });
        // The form is the parent of both controls and deletes them, so first and second are plain
        // pointers.
        form = std::make_unique<QWidget>();
        first = new Kinetel(form.get());
        second = new Kinetel(form.get());
        for (Kinetel *k : {first, second})
            k->setUserMode(false); // the pages work in a form designer
        gif = files.filePath("pics/anim.gif");
        QDir().mkpath(files.filePath("pics"));
        writeAllTo(gif, twoFrames());
    }
    void TearDown() override
    {
        // The controls go first, while the hooks are still in place. The hooks must then be
        // removed because they hold this, and the settings must leave the temporary folder before
        // it is deleted.
        form.reset();
        basStdDlg::setOpenDialogHook(nullptr);
        basStdDlg::setColorDialogHook(nullptr);
        Kinetel::setMessageHandler(nullptr);
        Kinetel::setLinkOpener(nullptr);
        KinetelSettings::setRootFolder(QString());
    }

    // Sends the key straight to the widget, so it needs no focus or visible window. Unlike
    // setText, this takes the path of real typing, where single keys can be refused.
    void type(QWidget *w, int key, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }

    QTemporaryDir store, files;
    QString gif;
    std::unique_ptr<QWidget> form;
    Kinetel *first = nullptr;
    Kinetel *second = nullptr;
    QStringList messages;
    std::vector<OpenCall> openCalls;
    std::vector<bool> colourFullOpen;
    QString nextPath;
    qint64 nextColour = -1;
};

} // namespace

TEST_F(PropertyPagesTest, ListsAndFillingFromTheFirstControl)
{
    first->setBorderStyle(Kinetel::Single);
    first->setAutoSize(false);
    first->setDataStorage(Kinetel::AlwaysLoadFromFile);
    first->setLoopCount(7);
    first->setHyperlink("https://www.example.org/");
    first->setBackColor(0x123456);
    first->setMaskColor(0x00FF00);
    first->setUseMaskColor(true);
    first->setToolTipText("Zeile 1\nZeile 2");
    first->setToolTipTitle("Titel");
    first->setToolTipIcon(Kinetel::ttWarningIcon);
    first->setBalloonTip(true);
    // A value that differs from the 7 of the first control, so a page filled from the wrong one
    // would show it.
    second->setLoopCount(99);
    General page;
    EXPECT_EQ(page.windowTitle(), "Allgemein");
    auto items = [](QComboBox *c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    EXPECT_EQ(items(page.cmbBorderStyle), (QStringList{"0 - None", "1 - Single"}));
    EXPECT_EQ(items(page.cmbDataStorage), (QStringList{"0 - Embedded", "1 - AlwaysLoadFromFile"}));
    // The list position is not the property value here: the hand is entry 1 but has the value 99,
    // so the page has to translate in both directions.
    EXPECT_EQ(items(page.cmbMousePointer), (QStringList{"0 - Default", "99 - Hand"}));
    EXPECT_EQ(items(page.cmbToolTipIcon),
              (QStringList{"0 - NoIcon", "1 - InfoIcon", "2 - WarningIcon", "3 - ErrorIcon"}));

    page.setSelectedControls({first, second});
    EXPECT_EQ(page.cmbBorderStyle->currentIndex(), 1);
    EXPECT_FALSE(page.chkAutoSize->isChecked());
    EXPECT_TRUE(page.chkAutoStart->isChecked());
    EXPECT_EQ(page.cmbDataStorage->currentIndex(), 1);
    EXPECT_EQ(page.txtLoopCount->text(), "7");
    EXPECT_EQ(page.txtHyperlink->text(), "https://www.example.org/");
    EXPECT_EQ(page.cmbMousePointer->currentIndex(), 1); // the first link made it a hand
    EXPECT_EQ(page.backColorValue(), 0x123456u);
    EXPECT_EQ(page.maskColorValue(), 0x00FF00u);
    EXPECT_TRUE(page.chkUseMaskColor->isChecked());
    EXPECT_EQ(page.txtToolTipText->toPlainText(), "Zeile 1\nZeile 2");
    EXPECT_EQ(page.txtToolTipTitle->text(), "Titel");
    EXPECT_EQ(page.cmbToolTipIcon->currentIndex(), 2);
    EXPECT_TRUE(page.chkBalloonTip->isChecked());
    EXPECT_FALSE(page.Changed()) << "filling the page is no change";
}

TEST_F(PropertyPagesTest, EveryInputMarksThePageChanged)
{
    General page;
    // Each entry changes one input from the state in which a fresh control fills the page. The two
    // colour entries also set the dialog's answer, since a cancelled dialog would mark nothing.
    std::vector<std::pair<const char *, std::function<void()>>> inputs = {
        {"cmbBorderStyle", [&] { page.cmbBorderStyle->setCurrentIndex(1); }},
        {"txtFile", [&] { page.txtFile->setText("x.gif"); }},
        {"chkAutoStart", [&] { page.chkAutoStart->click(); }},
        {"chkAutoSize", [&] { page.chkAutoSize->click(); }},
        {"cmbDataStorage", [&] { page.cmbDataStorage->setCurrentIndex(1); }},
        {"txtLoopCount", [&] { page.txtLoopCount->setText("3"); }},
        {"txtHyperlink", [&] { page.txtHyperlink->setText("x"); }},
        {"cmbMousePointer", [&] { page.cmbMousePointer->setCurrentIndex(1); }},
        {"chkUseMaskColor", [&] { page.chkUseMaskColor->click(); }},
        {"txtToolTipText", [&] { page.txtToolTipText->setPlainText("x"); }},
        {"txtToolTipTitle", [&] { page.txtToolTipTitle->setText("x"); }},
        {"cmbToolTipIcon", [&] { page.cmbToolTipIcon->setCurrentIndex(3); }},
        {"chkBalloonTip", [&] { page.chkBalloonTip->click(); }},
        {"cmdBackColor chosen", [&] { nextColour = 0xFF; page.cmdBackColor->click(); }},
        {"cmdMaskColor chosen", [&] { nextColour = 0xFF00; page.cmdMaskColor->click(); }},
    };
    for (auto &[name, change] : inputs) {
        // Filling the page again undoes the previous entry's change, as nothing was applied to the
        // control. It must leave the change mark off.
        page.setSelectedControls({first});
        ASSERT_FALSE(page.Changed()) << name;
        int signalled = 0;
        // Counts only the switch to changed. Exactly one is expected, even where an input would
        // report more than once.
        auto c = QObject::connect(&page, &General::changedChanged, [&](bool on) { signalled += on ? 1 : 0; });
        change();
        EXPECT_TRUE(page.Changed()) << name;
        EXPECT_EQ(signalled, 1) << name;
        // The lambda refers to signalled, which ends with this round, so the connection must not
        // outlive it.
        QObject::disconnect(c);
        page.setChanged(false);
    }
}

TEST_F(PropertyPagesTest, TickingOnlyAutoStartAppliesOnlyAutoStart)
{
    first->setLoopCount(4);
    first->setToolTipText("bleibt");
    General page;
    page.setSelectedControls({first});
    page.chkAutoStart->click();
    ASSERT_TRUE(page.Changed());
    page.ApplyChanges();
    EXPECT_FALSE(first->AutoStart());
    EXPECT_EQ(first->LoopCount(), 4);
    EXPECT_EQ(first->ToolTip(), "bleibt");
    // The high bit marks an index into the system colours instead of an RGB value. The page has to
    // carry the raw number, because writing back a resolved colour would cut the link to the
    // system setting.
    EXPECT_EQ(first->BackColor(), 0x8000000Fu) << "a system colour goes back unchanged";
    EXPECT_FALSE(page.Changed());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PropertyPagesTest, LoopCountTakesOnlyDigitsAndEmptyIsEndless)
{
    General page;
    page.setSelectedControls({first});
    page.txtLoopCount->clear();
    // Of these eight keys only 1, 2 and 3 may arrive. Sign, point, blank and exponent letter are
    // refused as well, although they can be part of a number.
    struct Key { int key; QString text; } keys[] = {
        {Qt::Key_A, "a"}, {Qt::Key_1, "1"}, {Qt::Key_Minus, "-"}, {Qt::Key_2, "2"}, {Qt::Key_Period, "."},
        {Qt::Key_Space, " "}, {Qt::Key_E, "e"}, {Qt::Key_3, "3"},
    };
    for (const Key &k : keys)
        type(page.txtLoopCount, k.key, k.text);
    EXPECT_EQ(page.txtLoopCount->text(), "123");
    // Backspace carries a control character as its text, which is no digit but still has to get
    // through the key filter.
    type(page.txtLoopCount, Qt::Key_Backspace, "\b");
    EXPECT_EQ(page.txtLoopCount->text(), "12");
    // Six nines are typed after "12", but only three fit.
    for (int i = 0; i < 6; ++i)
        type(page.txtLoopCount, Qt::Key_9, "9");
    EXPECT_EQ(page.txtLoopCount->text(), "12999") << "at most five characters";
    page.ApplyChanges();
    EXPECT_EQ(first->LoopCount(), 12999);

    // Starts from 5, so that the 0 below can only come from the emptied field.
    first->setLoopCount(5);
    page.setSelectedControls({first});
    page.txtLoopCount->clear();
    page.ApplyChanges();
    EXPECT_EQ(first->LoopCount(), 0);
}

TEST_F(PropertyPagesTest, HyperlinkTurnsThePointerIntoAHandOnlyForANewLink)
{
    // The pointer changes only if the control had no link and one is typed. An empty entry changes
    // nothing, and replacing an existing link keeps the pointer the user chose.
    struct Case { QString stored; int pointer; QString typed; int expected; } cases[] = {
        {"", 0, "https://www.example.org/", 1},
        {"", 0, "", 0},
        {"https://old.example.org/", 0, "https://www.example.org/", 0},
    };
    for (const Case &c : cases) {
        // Lives on the stack although it has a parent: it is destroyed first each round and then
        // takes itself off the form's list of children.
        Kinetel k(form.get());
        k.setUserMode(false);
        k.setHyperlink(c.stored);
        // Has to follow setHyperlink, because a first link turns the control's own pointer into a
        // hand.
        k.setMousePointer(Kinetel::Default);
        General page;
        page.setSelectedControls({&k});
        page.cmbMousePointer->setCurrentIndex(c.pointer);
        page.txtHyperlink->setText(c.typed);
        // setText does not emit editingFinished, so leaving the field is imitated by hand.
        emit page.txtHyperlink->editingFinished();
        EXPECT_EQ(page.cmbMousePointer->currentIndex(), c.expected) << c.stored.toStdString() << c.typed.toStdString();
    }
}

TEST_F(PropertyPagesTest, FileButtonRemembersTheFolderAndCancelChangesNothing)
{
    KinetelSettings::setInitDir("/start/here");
    General page;
    page.setSelectedControls({first});
    page.txtFile->setText("vorher.gif");
    // Setting the text has marked the page, so the mark is taken off to show that cancelling does
    // not set it.
    page.setChanged(false);

    // First round, cancelled: the dialog opens in the stored folder, and text, folder and change
    // mark stay as they were.
    nextPath.clear();
    page.cmdOpen->click();
    ASSERT_EQ(openCalls.size(), 1u);
    EXPECT_EQ(openCalls[0].filters, QStringList{"GIF-Datei (*.gif)"});
    EXPECT_EQ(openCalls[0].title, QString::fromUtf8("Datei auswählen"));
    EXPECT_EQ(openCalls[0].initDir, "/start/here");
    EXPECT_EQ(openCalls[0].filterIndex, 0);
    EXPECT_EQ(page.txtFile->text(), "vorher.gif");
    EXPECT_EQ(KinetelSettings::initDir(), "/start/here");
    EXPECT_FALSE(page.Changed());

    // Second round, a file is chosen: the field gets the full path, the settings only its folder.
    nextPath = gif;
    page.cmdOpen->click();
    EXPECT_EQ(page.txtFile->text(), gif);
    EXPECT_TRUE(page.Changed());
    EXPECT_EQ(KinetelSettings::initDir(), files.filePath("pics"));
    // The same store another use of the library reads next time.
    QSettings stored(KinetelSettings::filePath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Settings/InitDir").toString(), files.filePath("pics"));
    // The third click must already open in the new folder, so the page may not keep the one it
    // read earlier.
    page.cmdOpen->click();
    EXPECT_EQ(openCalls.back().initDir, files.filePath("pics"));
}

TEST_F(PropertyPagesTest, ColourButtonsKeepTheirColourWhenCancelled)
{
    General page;
    page.setSelectedControls({first});
    // First a cancelled mask colour, then a chosen back colour. After applying, the mask colour
    // still has its initial 0xFF00FF and only the back colour is new.
    nextColour = -1;
    page.cmdMaskColor->click();
    EXPECT_EQ(page.maskColorValue(), 0xFF00FFu);
    EXPECT_FALSE(page.Changed());
    nextColour = 0x0000FF;
    page.cmdBackColor->click();
    EXPECT_EQ(page.backColorValue(), 0x0000FFu);
    // Both buttons ask for the dialog without its extended part opened.
    EXPECT_EQ(colourFullOpen, (std::vector<bool>{false, false}));
    page.ApplyChanges();
    EXPECT_EQ(first->BackColor(), 0x0000FFu);
    EXPECT_EQ(first->MaskColor(), 0xFF00FFu);
}

TEST_F(PropertyPagesTest, ApplyWritesEveryInputToTheFirstControlOnly)
{
    General page;
    page.setSelectedControls({first, second});
    page.cmbBorderStyle->setCurrentIndex(1);
    // The file has to exist, since a missing one would stop ApplyChanges before anything is
    // written.
    page.txtFile->setText(gif);
    page.chkAutoSize->setChecked(false);
    page.chkAutoStart->setChecked(false);
    page.cmbDataStorage->setCurrentIndex(1);
    page.txtLoopCount->setText("3");
    page.txtHyperlink->setText("https://www.example.org/");
    // Entry 1 of the list has to reach the control as Hand, not as the number 1.
    page.cmbMousePointer->setCurrentIndex(1);
    page.chkUseMaskColor->setChecked(true);
    page.txtToolTipText->setPlainText("Tipp");
    page.txtToolTipTitle->setText("Titel");
    page.cmbToolTipIcon->setCurrentIndex(3);
    page.chkBalloonTip->setChecked(true);
    page.ApplyChanges();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(first->BorderStyle(), Kinetel::Single);
    EXPECT_EQ(first->Filename(), gif);
    EXPECT_TRUE(first->player().loaded());
    EXPECT_FALSE(first->AutoSize());
    EXPECT_FALSE(first->AutoStart());
    EXPECT_EQ(first->DataStorage(), Kinetel::AlwaysLoadFromFile);
    EXPECT_EQ(first->LoopCount(), 3);
    EXPECT_EQ(first->Hyperlink(), "https://www.example.org/");
    EXPECT_EQ(first->MousePointer(), Kinetel::Hand);
    EXPECT_TRUE(first->UseMaskColor());
    EXPECT_EQ(first->ToolTip(), "Tipp");
    EXPECT_EQ(first->ToolTipTitle(), "Titel");
    EXPECT_EQ(first->ToolTipIcon(), Kinetel::ttErrorIcon);
    EXPECT_TRUE(first->BalloonTip());

    // The second control was selected too but keeps its initial values.
    EXPECT_EQ(second->BorderStyle(), Kinetel::None);
    EXPECT_TRUE(second->Filename().isEmpty());
    EXPECT_TRUE(second->AutoStart());
    EXPECT_EQ(second->LoopCount(), 0);
    EXPECT_TRUE(second->ToolTip().isEmpty());
    EXPECT_FALSE(second->BalloonTip());
}

TEST_F(PropertyPagesTest, MissingFileBlocksApplyButAnUnreadablePictureDoesNot)
{
    General page;
    page.setSelectedControls({first});
    // The existence test comes before the first property is written. That is why AutoStart and the
    // tooltip, changed on the same page, do not reach the control either.
    page.txtFile->setText(files.filePath("fehlt.gif"));
    page.chkAutoStart->setChecked(false);
    page.txtToolTipText->setPlainText("Tipp");
    page.ApplyChanges();
    EXPECT_EQ(messages, QStringList{"Die angegebene Datei konnte nicht gefunden werden!"});
    EXPECT_TRUE(first->AutoStart());
    EXPECT_TRUE(first->ToolTip().isEmpty());
    EXPECT_TRUE(page.Changed()) << "nothing was applied";

    // The messages add up, so the list is emptied for the next comparison.
    messages.clear();
    const QString broken = files.filePath("kaputt.gif");
    // The file exists but breaks off just after the signature: it passes the existence test and
    // fails only when it is read.
    writeAllTo(broken, "GIF89a\x05\x00");
    page.txtFile->setText(broken);
    page.ApplyChanges();
    EXPECT_EQ(messages, QStringList{"Die angegebene Bilddatei konnte nicht geladen werden!"});
    // The inputs from the refused attempt are still on the page and go through now. The control
    // keeps the name of the unreadable file, and the failure leaves no error number behind.
    EXPECT_FALSE(first->AutoStart());
    EXPECT_EQ(first->ToolTip(), "Tipp");
    EXPECT_EQ(first->Filename(), broken);
    EXPECT_EQ(first->lastErrorNumber(), 0);
}

TEST_F(PropertyPagesTest, WebAddressPassesTheFileTestAndIsDownloaded)
{
    QTemporaryDir served;
    writeAllTo(served.filePath("web.gif"), twoFrames());
    LoopbackHttpServer server(served.path());
    ASSERT_TRUE(server.started());
    ScopedTempFolder temp;
    General page;
    page.setSelectedControls({first});
    // An address is no path on the disk, so the plain existence test would refuse it. The empty
    // message list shows that it was let through.
    page.txtFile->setText(server.url("web.gif"));
    page.ApplyChanges();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(first->player().loaded());
    EXPECT_EQ(first->player().reader().screen.width, 20);
}

// This page has no inputs to apply: EditProperty opens the file dialog at once, writes the result
// to the first control and closes the window around it, even after a cancel.
TEST_F(PropertyPagesTest, ChooseFileOpensTheDialogOnlyForFilename)
{
    QDialog frame;
    auto *page = new ChooseFile(&frame);
    (new QVBoxLayout(&frame))->addWidget(page);
    page->setSelectedControls({first, second});
    frame.show();

    // Another property name must neither open the dialog nor close the window.
    page->EditProperty("BackColor");
    EXPECT_TRUE(openCalls.empty());
    EXPECT_TRUE(frame.isVisible());

    nextPath.clear();
    page->EditProperty("Filename");
    ASSERT_EQ(openCalls.size(), 1u);
    EXPECT_EQ(openCalls[0].filters, QStringList{"GIF-Datei (*.gif)"});
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(first->Filename().isEmpty());
    EXPECT_TRUE(KinetelSettings::initDir().isEmpty());

    // The cancelled call has hidden the window, so it is shown again to see the next call close
    // it.
    frame.show();
    nextPath = gif;
    page->EditProperty("Filename");
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(first->Filename(), gif);
    EXPECT_TRUE(first->player().loaded());
    EXPECT_TRUE(second->Filename().isEmpty());
    EXPECT_EQ(KinetelSettings::initDir(), files.filePath("pics"));
    EXPECT_TRUE(messages.isEmpty());

    const QString broken = files.filePath("kaputt.gif");
    writeAllTo(broken, "GIF89a\x05\x00");
    nextPath = broken;
    page->EditProperty("Filename");
    // An unreadable picture gives a message here too, and nothing is thrown out of EditProperty.
    EXPECT_EQ(messages, QStringList{"Die angegebene Bilddatei konnte nicht geladen werden!"});
}

TEST_F(PropertyPagesTest, FrameOffersApplyOnlyWhileThePageIsChanged)
{
    // The Apply button follows the page's change mark: a click on an input enables it, and
    // applying takes the mark away and disables it again.
    moxKinetel::KinetelPropertyFrame frame({first});
    EXPECT_FALSE(frame.cmdApply->isEnabled());
    frame.page->chkAutoStart->click();
    EXPECT_TRUE(frame.cmdApply->isEnabled());
    frame.cmdApply->click();
    EXPECT_FALSE(first->AutoStart());
    EXPECT_FALSE(frame.cmdApply->isEnabled());
}

TEST(DialogHelpers, FilterPairsBecomeNameFilters)
{
    // Text and pattern alternate, parted by bars. A label that already shows its pattern stays as
    // it is; otherwise the pattern is added in brackets with blanks for semicolons, so "Bilder"
    // and "*.gif;*.png" give "Bilder (*.gif *.png)". A closing bar adds no entry, and an empty
    // filter gives an empty list.
    struct Case { QString filter; QStringList expected; } cases[] = {
        {"GIF-Datei (*.gif)|*.gif", {"GIF-Datei (*.gif)"}},
        {"GIF-Datei (*.gif)|*.gif|", {"GIF-Datei (*.gif)"}},
        {"Bilder|*.gif;*.png|Alle Dateien|*.*", {"Bilder (*.gif *.png)", "Alle Dateien (*.*)"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(basStdDlg::nameFilters(c.filter), c.expected) << c.filter.toStdString();
}

TEST(DialogHelpers, ChosenPathStoresItsFolder)
{
    QTemporaryDir store;
    KinetelSettings::setRootFolder(store.path());
    // The folder is what stands before the last separator, slash or backslash. A file in the root
    // keeps the "/" instead of giving an empty folder, and a name without a separator leaves the
    // stored folder alone.
    struct Case { QString path; QString stored; } cases[] = {
        {"/home/user/bilder/a.gif", "/home/user/bilder"},
        {"C:\\Bilder\\b.gif", "C:\\Bilder"},
        {"/c.gif", "/"},
        {"ohne-ordner.gif", "vorher"},
    };
    for (const Case &c : cases) {
        // Set anew for each case, so that an untouched folder shows as "vorher" and not as the
        // result of the case before.
        KinetelSettings::setInitDir("vorher");
        moxKinetel::rememberInitDir(c.path);
        EXPECT_EQ(KinetelSettings::initDir(), c.stored) << c.path.toStdString();
    }
    // The root folder is static and outlasts this test, so it must not go on pointing into the
    // temporary folder.
    KinetelSettings::setRootFolder(QString());
}
