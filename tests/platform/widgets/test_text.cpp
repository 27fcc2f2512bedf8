/*
 * Drives moxText through its public calls and counts its signals with QSignalSpy. Where a user's
 * action matters, the test finds the inner widget by its object name, "editor" or "button", and
 * sends it keys, clicks or focus events. Files live under the root of a TestEnvironment, and
 * ScriptedPrompt answers the file and folder dialogs. The history tests write with one box and
 * read with another, so the entries they compare have gone through the file.
 */
#include "platform/widgets/moxText.h"

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace {

TEST(Text, ChangeIsRaisedForProgramChangesInEveryStyle)
{
    // DropDownList is not among these styles; its text is tied to its items and has its own test
    // below.
    for (auto style : {moxText::LineBox, moxText::MultiLineBox, moxText::DropDownBox, moxText::FileNameBox,
                       moxText::LogBox}) {
        moxText box(style);
        QSignalSpy change(&box, &moxText::Change);
        box.setText("eins");
        EXPECT_EQ(box.Text(), "eins") << style;
        EXPECT_EQ(change.size(), 1) << style;
        box.setText("eins");  // the same text again still counts
        EXPECT_EQ(change.size(), 2) << style;
        // Position 4 is the end of "eins" and nothing is selected, so the insert appends and
        // replaces nothing.
        box.setSelStart(4);
        box.setSelText(" zwei");
        EXPECT_EQ(box.Text(), "eins zwei") << style;
        EXPECT_EQ(change.size(), 3) << style;
    }
}

TEST(Text, VeryLongTextsComeBackWhole)
{
    // 50004 characters, more than the 32767 a QLineEdit takes by default. A box that kept that
    // limit would lose the "ENDE" at the tail.
    const QString longText = QString(50000, QChar('x')) + "ENDE";
    for (auto style : {moxText::LineBox, moxText::MultiLineBox, moxText::DropDownBox, moxText::FileNameBox,
                       moxText::LogBox}) {
        moxText box(style);
        box.setText(longText);
        EXPECT_EQ(box.Text(), longText) << style;
        box.setSelStart(int(longText.size()));
        box.setSelText("!");
        EXPECT_EQ(box.Text(), longText + "!") << style;
    }
}

TEST(Text, UserTypingRaisesChangeOnce)
{
    moxText box;
    box.show();
    QSignalSpy change(&box, &moxText::Change);
    auto *line = box.findChild<QLineEdit *>("editor");
    ASSERT_TRUE(line);
    QTest::keyClicks(line, "ab");
    EXPECT_EQ(box.Text(), "ab");
    // One Change for each of the two keys; a signal passed on twice would give 4.
    EXPECT_EQ(change.size(), 2);
}

TEST(Text, SelTextInsertsAtTheCaretAndFollowsIt)
{
    for (bool shown : {false, true}) {
        moxText log(moxText::LogBox);
        if (shown)
            log.show();
        // The empty piece and the line sent in two halves would show a line break added per call.
        const QStringList lines = {"220 ready\r\n", "EHLO x\r\n", "", "250 ok\r\n", "partial", " line\r\n"};
        for (const QString &l : lines) {
            // Without a selection, setSelText inserts and does not replace. The caret is not set
            // here, so it must still stand behind the previous piece or the lines would come out
            // of order.
            log.setSelLength(0);
            log.setSelText(l);
        }
        EXPECT_EQ(log.Text(), lines.join(QString())) << shown;  // nothing added or removed
        // The editor's own text is looked at only in the shown pass; for a hidden box the test
        // asks only that Text() is right.
        if (shown) {
            EXPECT_EQ(log.findChild<QPlainTextEdit *>("editor")->toPlainText().count("250 ok"), 1);
        }
    }
    moxText multi(moxText::MultiLineBox);
    multi.setText("Hallo Welt");
    // Positions count from 0: "Hallo " takes 0 to 5, so start 6 and length 4 select "Welt". After
    // the replacement the caret stands behind "Leute" with nothing selected, which is why the "!"
    // lands at the end.
    multi.setSelStart(6);
    multi.setSelLength(4);
    EXPECT_EQ(multi.SelText(), "Welt");
    multi.setSelText("Leute");
    EXPECT_EQ(multi.Text(), "Hallo Leute");
    multi.setSelText("!");
    EXPECT_EQ(multi.Text(), "Hallo Leute!");

    moxText line;
    line.setText("Betreff");
    line.setSelStart(0);
    line.setSelLength(3);
    // An empty replacement deletes the selection: "Betreff" without its first three characters is
    // "reff".
    line.setSelText("");
    EXPECT_EQ(line.Text(), "reff");
}

TEST(Text, MultiLineBoxesKeepTheirTextExactly)
{
    moxText box(moxText::MultiLineBox);
    // Mixes \r\n, a lone \r and a lone \n. Qt's text document does not remember which of them
    // ended a line, so text taken back from the editor alone would not match.
    const QString html = "<html>\r\n<body>\tä €\r\nlone\rcr\nlf</body>\r\n</html>\r\n";
    box.setText(html);
    EXPECT_EQ(box.Text(), html);
    // Read again once shown, because filling or laying out the editor must not change the line
    // ends either.
    box.show();
    EXPECT_EQ(box.Text(), html);
}

TEST(Text, SaveAndLoadUseUtf8WithoutBom)
{
    TestEnvironment env;
    moxText box(moxText::MultiLineBox);
    const QString text = "Grüße <ANREDE>\r\n€ – Zeile 2\n";
    box.setText(text);
    const QString path = env.root() + "/out.txt";
    ASSERT_TRUE(box.SaveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Byte for byte, so \r\n and the single \n must both reach the file without translation.
    EXPECT_EQ(bytes, text.toUtf8());
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));

    moxText other(moxText::MultiLineBox);
    QSignalSpy change(&other, &moxText::Change);
    ASSERT_TRUE(other.LoadFromFile(path));
    EXPECT_EQ(other.Text(), text);
    // A load counts as one change, however many lines the file has.
    EXPECT_EQ(change.size(), 1);

    // A leading BOM is dropped. The bytes E4 F6 FC are not valid UTF-8, so the second file is read
    // as Windows-1252, where 80 is the euro sign. The empty file loads successfully and clears the
    // text left by the one before.
    const struct {
        QByteArray bytes;
        QString text;
    } files[] = {
        {"\xEF\xBB\xBFmit BOM", "mit BOM"},
        {"ANSI \xE4\xF6\xFC \x80", "ANSI äöü €"},  // no UTF-8: the ANSI code page
        {"", ""},
    };
    for (const auto &c : files) {
        env.writeFile("in.txt", c.bytes);
        ASSERT_TRUE(other.LoadFromFile(env.file("in.txt")));
        EXPECT_EQ(other.Text(), c.text);
    }

    // Missing file or a folder: false, the text stays.
    other.setText("bleibt");
    EXPECT_FALSE(other.LoadFromFile(env.root() + "/missing.txt"));
    EXPECT_FALSE(other.LoadFromFile(env.root()));
    EXPECT_EQ(other.Text(), "bleibt");
    // Saving does not create missing folders; it returns false.
    EXPECT_FALSE(other.SaveToFile(env.root() + "/no/such/folder/x.txt"));
}

TEST(Text, HistoryKeepsTypedEntriesPerKeyAndOffersThemAgain)
{
    TestEnvironment env;
    const QString file = env.root() + "/anrede.dat";
    {
        moxText box;
        box.setHistoryKey("Anrede");
        box.setHistoryFile(file);
        // "Herr" comes twice and is kept once, moved ahead of "Frau". The blanks are not
        // remembered, and "Dr.\r\nX" loses its line break. Newest first, that leaves "Dr.X",
        // "Herr", "Frau".
        for (const char *typed : {"Herr", "Frau", "Herr", "  ", "Dr.\r\nX"}) {
            box.setText(typed);
            box.rememberText();
        }
        EXPECT_EQ(box.historyEntries(), (QStringList{"Dr.X", "Herr", "Frau"}));
        moxText other;
        // File first and key second, the other way round than in the box above: both orders must
        // work.
        other.setHistoryFile(file);
        other.setHistoryKey("Betreffzeile");
        other.setText("Newsletter März");
        other.rememberText();
    }
    moxText again;
    again.setHistoryKey("Anrede");
    again.setHistoryFile(file);
    EXPECT_EQ(again.historyEntries(), (QStringList{"Dr.X", "Herr", "Frau"}));
    // With a history the child named "editor" is a QComboBox, while a default box without one has
    // a QLineEdit under that name.
    auto *combo = again.findChild<QComboBox *>("editor");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->itemText(1), "Herr");
    // The history fills the list only; the text stays empty until something is typed or chosen.
    EXPECT_EQ(again.Text(), "");
    moxText subject;
    subject.setHistoryFile(file);
    subject.setHistoryKey("Betreffzeile");
    EXPECT_EQ(subject.historyEntries(), QStringList{"Newsletter März"});

    // A broken history file gives no entries and no crash.
    QFile broken(env.root() + "/broken.dat");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The 13 bytes include a section name whose bracket closes only on the next line.
    broken.write(QByteArray("\0\xff[Anrede\n]\n\n", 13));
    broken.close();
    moxText b;
    b.setHistoryKey("Anrede");
    b.setHistoryFile(broken.fileName());
    EXPECT_TRUE(b.historyEntries().isEmpty());
}

TEST(Text, FilesThatAreNoRegularFilesAreNeitherReadNorReplaced)
{
    // A history file or a loaded file that is a link to a pipe or a device would
    // block or never end; it reads as nothing and the link stays.
    struct Case { const char *name; std::function<void(const QString &link, const QString &root)> make; } cases[] = {
        {"pipe", [](const QString &link, const QString &root) {
             // Opening a pipe for reading blocks until someone writes to it, and nobody does here.
             // An ASSERT inside these lambdas leaves only the lambda, not the test.
             ASSERT_EQ(mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(root + "/pipe", link));
         }},
        {"/dev/zero", [](const QString &link, const QString &) { ASSERT_TRUE(QFile::link("/dev/zero", link)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString link = env.root() + "/anrede.dat";
        c.make(link, env.root());
        {
            moxText box;
            box.setHistoryKey("Anrede");
            box.setHistoryFile(link);
            EXPECT_TRUE(box.historyEntries().isEmpty());
            box.setText("Herr");
            // Saving must spare the link too: writing a new file and renaming it over this name
            // would replace it.
            box.rememberText();
            // Differs from the remembered "Herr", so the check below shows that the failed load
            // left the current text alone.
            box.setText("bleibt");
            EXPECT_FALSE(box.LoadFromFile(link));
            EXPECT_EQ(box.Text(), "bleibt");
        }
        // isSymLink looks at the name itself and not at its target, so it is true only while the
        // link is still there.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

TEST(Text, HistoryEntriesThatLookLikeSectionsComeBackAsTyped)
{
    TestEnvironment env;
    const QString file = env.root() + "/betreffzeile.dat";
    // Texts that could be taken for a section header or an escape in the file. In memory the third
    // is \\server\brief, the fourth a single backslash.
    const QStringList typed = {"[Anrede]", "[Betreffzeile]", "\\\\server\\brief", "\\", "[", "a]", "Normal"};
    {
        moxText box;
        box.setHistoryFile(file);
        box.setHistoryKey("Betreffzeile");
        for (const QString &t : typed) {
            box.setText(t);
            box.rememberText();
        }
        // Uses the same file with the key "Anrede". Had the typed "[Anrede]" been read back as a
        // header, entries typed after it would turn up in this box's history beside "Herr".
        moxText other;
        other.setHistoryFile(file);
        other.setHistoryKey("Anrede");
        other.setText("Herr");
        other.rememberText();
    }
    QStringList newestFirst = typed;
    // Entries come back newest first, and as no text is typed twice, all seven remain.
    std::reverse(newestFirst.begin(), newestFirst.end());
    moxText again;
    again.setHistoryFile(file);
    again.setHistoryKey("Betreffzeile");
    EXPECT_EQ(again.historyEntries(), newestFirst);
    moxText anrede;
    anrede.setHistoryFile(file);
    anrede.setHistoryKey("Anrede");
    EXPECT_EQ(anrede.historyEntries(), QStringList{"Herr"});

    // A password box keeps no history: the file is plain text.
    moxText password;
    password.setHistoryFile(file);
    password.setHistoryKey("Passwort");
    // Set after the file and the key, so password mode must also stop a history that is already
    // set up.
    password.setPasswordMode(true);
    password.setText("geheim123");
    password.rememberText();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Searches the whole file, so the password would be found under whatever key it was stored.
    EXPECT_FALSE(f.readAll().contains("geheim123"));
}

TEST(Text, DropDownListCountsFromZero)
{
    moxText list(moxText::DropDownList);
    QSignalSpy change(&list, &moxText::Change);
    for (const char *e : {"nb_Binary", "nb_ASCII"})
        list.AddItem(e);
    // Adding items neither selects one nor raises Change. A plain QComboBox would select the first
    // item by itself, so the box has to hold the index at -1.
    EXPECT_EQ(change.size(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.Text(), "");
    list.setListIndex(0);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(list.Text(), "nb_Binary");
    list.setListIndex(1);
    EXPECT_EQ(list.Text(), "nb_ASCII");
    EXPECT_EQ(change.size(), 2);
    list.setListIndex(5);  // out of range: nothing
    EXPECT_EQ(list.ListIndex(), 1);
    // Setting the text of an existing item selects that item.
    list.setText("nb_Binary");
    EXPECT_EQ(list.ListIndex(), 0);
}

TEST(Text, FileNameBoxBrowsesThroughThePromptAndReportsAUsableFile)
{
    TestEnvironment env;
    env.writeFile("adressen.txt", "a@b.de\r\n");
    ScriptedPrompt prompt;
    moxText box(moxText::FileNameBox);
    QSignalSpy change(&box, &moxText::Change);
    QSignalSpy clicked(&box, &moxText::ButtonClick);
    EXPECT_FALSE(box.FileChosen());
    // Answers one dialog only. The second click below finds no answer left, which counts as
    // cancelled and must keep the text.
    prompt.chooseFile(env.file("adressen.txt"));
    QTest::mouseClick(box.findChild<QWidget *>("button"), Qt::LeftButton);
    EXPECT_EQ(box.Text(), env.file("adressen.txt"));
    EXPECT_TRUE(box.FileChosen());
    EXPECT_EQ(change.size(), 1);
    EXPECT_EQ(clicked.size(), 1);
    QTest::mouseClick(box.findChild<QWidget *>("button"), Qt::LeftButton);  // cancelled
    EXPECT_EQ(box.Text(), env.file("adressen.txt"));
    // A folder, a missing file and an empty name: FileChosen wants an existing file, not just some
    // text.
    for (const QString &p : {env.programFolder(), env.file("fehlt.txt"), QString()}) {
        box.setText(p);
        EXPECT_FALSE(box.FileChosen()) << p.toStdString();
    }
    prompt.chooseFile(env.programFolder());
    EXPECT_EQ(box.BrowseForFolder("Ordner wählen"), env.programFolder());
    // The one answer is used up, so this call is cancelled and returns an empty string.
    EXPECT_EQ(box.BrowseForFolder("Ordner wählen"), "");
}

TEST(Text, KeyPressCanSwallowAKey)
{
    moxText box;
    box.show();
    // The handler gets a pointer to the key code, and setting it to 0 drops the key. That needs a
    // direct call, which Qt makes here because sender and receiver share a thread; a queued one
    // would come too late.
    QObject::connect(&box, &moxText::KeyPress, &box, [](int *code) {
        if (*code == ';')
            *code = 0;
    });
    auto *line = box.findChild<QLineEdit *>("editor");
    QTest::keyClicks(line, "a;b");
    EXPECT_EQ(box.Text(), "ab");
}

// LostFocus means focus went to another control of the window; GotFocus comes
// again only after such a leaving.
TEST(Text, OnlyAMoveToAnotherControlIsALeaving)
{
    const struct {
        Qt::FocusReason reason;
        bool left;
    } cases[] = {
        {Qt::TabFocusReason, true},          {Qt::BacktabFocusReason, true}, {Qt::MouseFocusReason, true},
        {Qt::ShortcutFocusReason, true},     {Qt::OtherFocusReason, true},   {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},
    };
    for (auto style : {moxText::LineBox, moxText::MultiLineBox, moxText::DropDownBox})
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", reason " << c.reason);
            moxText box(style);
            QWidget *editor = box.findChild<QWidget *>("editor");
            ASSERT_NE(editor, nullptr);
            QSignalSpy got(&box, &moxText::GotFocus);
            QSignalSpy lost(&box, &moxText::LostFocus);
            // Sends the events straight to the editor, so the test needs no shown window and no
            // real focus. sendEvent returns after delivery, so the spies can be read at once.
            const auto send = [&](QEvent::Type type, Qt::FocusReason reason) {
                QFocusEvent e(type, reason);
                QApplication::sendEvent(editor, &e);
            };
            send(QEvent::FocusIn, Qt::TabFocusReason);
            send(QEvent::FocusOut, c.reason);
            // A popup gives focus back with its own reason; the other cases return as if the
            // window became active. After Tab this makes GotFocus 2 and LostFocus 1, after a
            // window switch 1 and 0.
            send(QEvent::FocusIn, c.reason == Qt::PopupFocusReason ? c.reason : Qt::ActiveWindowFocusReason);
            EXPECT_EQ(lost.size(), c.left ? 1 : 0);
            EXPECT_EQ(got.size(), c.left ? 2 : 1);
        }
}

}
