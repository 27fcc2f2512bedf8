/*
 * Runs the HTMLed editor in a real window and checks what comes out as HTML, as plain text and as
 * saved files. Documents go in as a string or a file, change through typing, inserted markers or
 * image uploads, and are read back through the editor's own calls. Signal spies check when a
 * change is reported. Local servers stand in for the network, one to count connections a document
 * must not make and one to receive uploaded images. Every test begins with a fresh window and an
 * editor that has reported itself ready.
 */
#include "platform/widgets/HTMLed.h"

#include "tests/servers/FtpTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A file that cannot be opened reads as empty, so two missing files would compare equal. The tests
// therefore assert that saving worked before they compare.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window owns both child widgets and deletes them. The environment is declared first and so
// destroyed last, after the editor that may still use its folders.
struct Editor : ::testing::Test {
    TestEnvironment env;
    QWidget window;
    HTMLed *ed = new HTMLed(&window);
    QLineEdit *elsewhere = new QLineEdit(&window);

    void SetUp() override
    {
        ed->setObjectName("HTMLed1");
        ed->setGeometry(0, 30, 800, 560);
        elsewhere->setGeometry(0, 0, 200, 25);
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The page is set up asynchronously, so the tests wait for it here. A failed ASSERT in
        // SetUp keeps the test body from running on an unready editor.
        ASSERT_TRUE(ed->waitUntilReady());
    }
    // Keys and clicks must go to the web view's focus proxy, the inner widget that takes the
    // input, and not to the view itself.
    QWidget *document() { return ed->findChild<QWebEngineView *>("document")->focusProxy(); }
};

// A marker is inserted as escaped HTML. It must stay escaped in the source, or the browser would
// take <ANREDE> for an unknown tag, and it must read with its angle brackets in the plain text.
TEST_F(Editor, MarkerInsertedWithoutFocusComesBackEscapedAndAsText)
{
    ed->setDocumentHtml("<html><head></head><body><p>Hallo</p></body></html>");
    QSignalSpy changed(ed, &HTMLed::Changed);
    ed->InsertHtml("&lt;ANREDE&gt;", 2);  // no caret yet: at the end
    EXPECT_EQ(changed.size(), 1);
    const QString html = ed->DocumentHtml();
    EXPECT_TRUE(html.contains("&lt;ANREDE&gt;")) << html.toStdString();
    EXPECT_FALSE(html.contains("<ANREDE>"));
    const QString text = ed->DocumentText();
    EXPECT_TRUE(text.contains("<ANREDE>")) << text.toStdString();
    EXPECT_LT(text.indexOf("Hallo"), text.indexOf("<ANREDE>"));
    // Whatever makes the page editable must not end up in the HTML handed to the caller.
    EXPECT_FALSE(html.contains("designMode", Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains("contenteditable", Qt::CaseInsensitive));
}

TEST_F(Editor, TypingRaisesChangedAndAnInsertLandsAtTheLastCaret)
{
    ed->setDocumentHtml("<html><body><p>Anfang</p><p>Ende</p></body></html>");
    QSignalSpy changed(ed, &HTMLed::Changed);
    QSignalSpy modified(ed, &HTMLed::Modified);
    document()->setFocus();
    // The click puts a caret into the document and Ctrl+Home moves it to the very start, so the
    // place clicked does not matter.
    QTest::mouseClick(document(), Qt::LeftButton, {}, QPoint(400, 300));
    QTest::keyClick(document(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(document(), "X");
    // wait() only notices signals that arrive after it starts, so a change that was reported
    // during the typing is accepted through the count.
    ASSERT_TRUE(changed.wait(5000) || changed.size() > 0);
    EXPECT_GE(modified.size(), 1);
    EXPECT_TRUE(ed->DocumentText().startsWith("XAnfang")) << ed->DocumentText().toStdString();

    elsewhere->setFocus();  // the editor loses the focus, the caret is kept
    QTest::qWait(50);
    ed->InsertHtml("&lt;VORNAME&gt;", 2);
    const QString html = ed->DocumentHtml();
    // The caret stood behind the typed X when the focus left, so the marker lands between "X" and
    // "Anfang" and not at the end of the document.
    EXPECT_TRUE(html.contains("X&lt;VORNAME&gt;Anfang")) << html.toStdString();
}

// Loading what was saved and saving it again must change no byte. The text mixes umlauts, a dash,
// a euro sign, entities and a line break between paragraphs, all of which could suffer on the way.
TEST_F(Editor, SaveLoadSaveIsByteIdentical)
{
    const QString doc =
        "<!DOCTYPE html><html><head><meta charset=\"windows-1252\"><title>Brief</title></head>"
        "<body><p>Grüße, &lt;ANREDE&gt; – 5 € &amp; mehr</p>\n<p style=\"color:red\">Zeile 2</p></body></html>";
    ed->setDocumentHtml(doc);
    const QString a = env.root() + "/a.html";
    const QString b = env.root() + "/b.html";
    ASSERT_TRUE(ed->SaveFile(a, false));
    const QString before = ed->DocumentText();
    QSignalSpy changed(ed, &HTMLed::Changed);
    ASSERT_TRUE(ed->LoadFile(a, false));
    EXPECT_EQ(changed.size(), 1);  // reported before LoadFile returns
    EXPECT_EQ(ed->DocumentText(), before);
    ASSERT_TRUE(ed->SaveFile(b, false));
    const QByteArray bytesA = readAll(a);
    EXPECT_EQ(bytesA, readAll(b));
    // Files are written as UTF-8, so the charset in the head has to be changed from windows-1252
    // to match. Left as it was, the next reader would decode the umlauts wrongly.
    EXPECT_TRUE(bytesA.contains("charset=\"utf-8\""));
    EXPECT_TRUE(bytesA.contains(QString("Grüße").toUtf8()));
    EXPECT_TRUE(bytesA.contains("&lt;ANREDE&gt;"));
    EXPECT_TRUE(bytesA.startsWith("<!DOCTYPE html>"));
    // A folder that does not exist gives false; it is not created.
    EXPECT_FALSE(ed->SaveFile(env.root() + "/missing/folder/c.html"));
}

// The document tries to run scripts from a script element and from event attributes, to load a
// style sheet, image and frame, and to move on by refresh and by script. Each script would change
// the title and each request would reach the local server, so an unchanged title and zero
// connections show that none got through.
TEST_F(Editor, ADocumentsScriptsNeverRunAndItStaysWhereItIs)
{
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&remote, &QTcpServer::newConnection, [&] {
        ++connections;
        delete remote.nextPendingConnection();
    });
    const QString base = QString("http://127.0.0.1:%1/").arg(remote.serverPort());
    // The single arg call puts the server's address into all the %1 places at once.
    const QString doc = QString(
        "<html><head><title>sicher</title>"
        "<meta http-equiv=\"refresh\" content=\"0;url=%1weg\">"
        "<link rel=\"stylesheet\" href=\"%1style.css\">"
        "<script>document.title='lief'; location.href='%1script';</script></head>"
        "<body onload=\"document.title='lief2'\"><p>Text</p>"
        "<img src=\"%1bild.png\" onerror=\"document.title='lief3'\">"
        "<iframe src=\"%1frame\"></iframe><a id=\"l\" href=\"%1link\">Link</a></body></html>").arg(base);
    // The spy is connected before the document is set, so that the editor's own load is counted as
    // the first.
    QSignalSpy loads(ed->findChild<QWebEngineView *>("document")->page(), &QWebEnginePage::loadFinished);
    ed->setDocumentHtml(doc);
    // The refresh has come and been refused once a second, failed load follows the editor's own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.size() >= 2; }, 10000));
    // Waiting for this second, failed load matters: checked earlier, zero connections might only
    // mean that the refresh had not been tried yet.
    EXPECT_FALSE(loads.at(1).at(0).toBool());
    EXPECT_EQ(ed->DocumentTitle(), "sicher");
    EXPECT_EQ(connections, 0);
    const QString html = ed->DocumentHtml();
    EXPECT_TRUE(html.contains("<script>document.title='lief'")) << "scripts are kept, not run";
    EXPECT_TRUE(ed->DocumentText().contains("Text"));
    EXPECT_TRUE(ed->DocumentText().contains("Link"));
}

TEST_F(Editor, AFileOfAnyNameLoadsAsHtml)
{
    // The byte strings are split before the "e" because a hex escape takes all hex digits that
    // follow, so "\x9fe" would be read as one number. In the .pdf case the bytes fc, df and 80 are
    // not valid UTF-8 and have to be read as Windows-1252, which gives ü, ß and €.
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"brief", "<html><body><p>Hallo <b>Welt</b></p></body></html>", "Hallo Welt"},
        {"brief.txt", "<p>Hallo <b>Welt</b></p>", "Hallo Welt"},
        {"brief.dat", "<html><head><meta charset=\"utf-8\"></head><body><b>Gr\xc3\xbc\xc3\x9f" "e</b></body></html>",
         "Grüße"},
        {"brief.pdf", "<html><body><b>Gr\xfc\xdf" "e \x80</b></body></html>", "Grüße €"},  // ANSI bytes
        {"brief.zip", "<b>Welt</b>", "Welt"},
    };
    for (const auto &c : cases) {
        env.writeFile(c.name, c.bytes);
        QElapsedTimer clock;
        clock.start();
        // LoadFile has to return only when the document can be read, since the text is compared at
        // once without any further waiting.
        EXPECT_TRUE(ed->LoadFile(env.file(c.name))) << c.name;
        EXPECT_EQ(ed->DocumentText().trimmed(), c.text) << c.name;
        EXPECT_TRUE(ed->DocumentHtml().contains("<b>")) << c.name << ": shown as HTML, not as its source";
        EXPECT_LT(clock.elapsed(), 10000) << c.name << ": no read waits for a load that never ends";
    }
    // A name typed without extension: saved and loaded again unchanged.
    ed->setDocumentHtml("<html><head></head><body><p>Ohne <i>Endung</i></p></body></html>");
    ASSERT_TRUE(ed->SaveFile(env.file("ohne_endung")));
    ASSERT_TRUE(ed->LoadFile(env.file("ohne_endung")));
    ASSERT_TRUE(ed->SaveFile(env.file("ohne_endung2")));
    EXPECT_EQ(readAll(env.file("ohne_endung")), readAll(env.file("ohne_endung2")));
}

// A load that fails, whether for a missing file or for a folder, must leave the current document
// in place.
TEST_F(Editor, MissingOrBrokenFilesAndLargeDocuments)
{
    ed->setDocumentHtml("<html><body><p>bleibt</p></body></html>");
    EXPECT_FALSE(ed->LoadFile(env.root() + "/fehlt.html", false));
    EXPECT_FALSE(ed->LoadFile(env.root(), false));
    EXPECT_TRUE(ed->DocumentText().contains("bleibt"));

    // 37 is odd, so i * 37 runs through all 256 byte values before it repeats, zero bytes and
    // invalid UTF-8 included. Only survival is asked for: the result of the load is not checked,
    // just that a document can still be read.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 37) & 0xff);
    env.writeFile("kaputt.html", garbage);
    ed->LoadFile(env.file("kaputt.html"), false);
    EXPECT_FALSE(ed->DocumentHtml().isEmpty());

    // An empty string still gives a complete document with a body element.
    ed->setDocumentHtml("");
    EXPECT_TRUE(ed->DocumentText().trimmed().isEmpty());
    EXPECT_TRUE(ed->DocumentHtml().contains("<body>"));

    QString big = "<html><body>";
    for (int i = 0; i < 60000; ++i)
        big += QString("<p>Absatz %1 mit etwas Text äöü</p>").arg(i);
    big += "<p>ENDE-MARKE</p></body></html>";
    // The web engine's setHtml does not display content above 2 MB. The 60000 paragraphs of up to
    // 41 bytes come to about 2.45 million bytes, beyond the 2097152 asked for here, so the editor
    // must manage larger documents too.
    ASSERT_GT(big.toUtf8().size(), 2 * 1024 * 1024);
    ed->setDocumentHtml(big);
    EXPECT_TRUE(ed->DocumentHtml().contains("ENDE-MARKE"));
    EXPECT_TRUE(ed->DocumentText().contains("Absatz 59999 mit etwas Text äöü"));
}

// Images on the local disk are sent by FTP and their addresses replaced by web ones. The document
// holds the same picture twice, one image already on the web and a text file posing as an image,
// so each case can be told apart afterwards.
TEST_F(Editor, LocalImagesAreUploadedAndPointToTheWebAddress)
{
    FtpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    ASSERT_TRUE(QDir().mkpath(server.root() + "/bilder"));
    const QString images = env.programFolder() + "/images/";
    ASSERT_TRUE(QDir().mkpath(images));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(images + "mein bild.png", "PNG"));
    const QByteArray png = readAll(images + "mein bild.png");
    env.writeFile("geheim.txt", "nicht hochladen");

    ed->setImageFolder(images);
    ed->setFtpServer(QString("127.0.0.1:%1").arg(server.port()));
    ed->setFtpUser(server.user());
    ed->setFtpPassword(server.password());
    ed->setFtpServerPath("bilder");
    ed->setFtpHttpPath("http://www.example.de/bilder");
    ed->setFtpPassive(true);
    ed->setFtpTransferType("nb_Binary");
    // Fully encoded, the blank in the file name becomes %20. Passing both addresses to one arg
    // call below fills the places in a single pass, so that %20 is not taken for a placeholder.
    const QString local = QUrl::fromLocalFile(images + "mein bild.png").toString(QUrl::FullyEncoded);
    const QString other = QUrl::fromLocalFile(env.file("geheim.txt")).toString(QUrl::FullyEncoded);
    ed->setDocumentHtml(QString("<html><body><img src=\"%1\"><img src=\"%1\">"
                                "<img src=\"http://www.example.de/alt.png\"><img src=\"%2\"></body></html>")
                            .arg(local, other));
    // Both copies of the picture and the text file count as local; the web image does not.
    EXPECT_EQ(ed->LocalImageCount(), 3);
    QSignalSpy changed(ed, &HTMLed::Changed);
    // One refused file makes the result false, yet the picture is still uploaded and its addresses
    // are replaced.
    EXPECT_FALSE(ed->UploadImages());  // the text file is refused
    // On the server the file keeps its real name with the blank; only the address in the document
    // uses %20. Comparing the bytes also shows that no line ends were converted, which would
    // damage a PNG.
    EXPECT_EQ(readAll(server.root() + "/bilder/mein bild.png"), png);
    EXPECT_FALSE(QFile::exists(server.root() + "/bilder/geheim.txt"));
    const QString html = ed->DocumentHtml();
    EXPECT_EQ(html.count("src=\"http://www.example.de/bilder/mein%20bild.png\""), 2) << html.toStdString();
    EXPECT_TRUE(html.contains("http://www.example.de/alt.png"));
    EXPECT_EQ(ed->LocalImageCount(), 1);
    // Two addresses were replaced, but the upload reports one change for the whole run.
    EXPECT_EQ(changed.size(), 1);
}

// A caption missing from the language file falls back to the built-in German one.
TEST_F(Editor, CaptionsComeFromTheLanguageFile)
{
    EXPECT_EQ(ed->toolCaption("hyperlink"), "Hyperlink einfügen");
    env.writeFile("lang.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><language><text id=\"bold\">Dick</text></language>");
    ed->setLanguageFile(env.file("lang.xml"));
    EXPECT_EQ(ed->toolCaption("bold"), "Dick");
    EXPECT_EQ(ed->toolCaption("italic"), "Kursiv");  // missing: built in
    env.writeFile("broken.xml", "<language><text id=\"bold\">X");
    ed->setLanguageFile(env.file("broken.xml"));
    // A file that cannot be parsed brings back the built-in captions; "Dick" from the file loaded
    // before does not stay.
    EXPECT_EQ(ed->toolCaption("bold"), "Fett");
    ed->setLanguageFile(sourceFolder() + "/resources/language/nBitHTML-German.xml");
    EXPECT_EQ(ed->toolCaption("link.other"), "(anderer)");
    // The hyperlink button is the seventh from the right.
    QList<QAction *> buttons;
    // Only actions with an object name are counted as buttons; entries without one are skipped.
    for (QAction *a : ed->findChild<QToolBar *>("HTMLedToolBar")->actions())
        if (!a->objectName().isEmpty())
            buttons << a;
    ASSERT_GE(buttons.size(), 7);
    EXPECT_EQ(buttons[buttons.size() - 7]->objectName(), "hyperlink");
    EXPECT_EQ(buttons[buttons.size() - 7]->toolTip(), "Hyperlink einfügen");
}

TEST_F(Editor, AtTheMainWindowsWidthEveryButtonShowsAndTheSeventhFromTheRightIsTheHyperlink)
{
    // The main window's editor: 11070 twips less 525, 15 twips a pixel.
    for (int width : {(11070 - 525) / 15, 800, 1400}) {
        window.resize(width, 600);
        ed->setGeometry(0, 30, width, 560);
        QTest::qWait(50);
        auto *bar = ed->findChild<QToolBar *>("HTMLedToolBar");
        QList<QWidget *> shown;
        for (QAction *a : bar->actions()) {
            if (a->objectName().isEmpty())
                continue;
            QWidget *button = bar->widgetForAction(a);
            ASSERT_TRUE(button);
            EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString() << " is in the overflow at " << width;
            // The button's right edge, converted to the editor's coordinates, must not lie beyond
            // the editor's own width.
            EXPECT_LE(button->mapTo(ed, QPoint(button->width(), 0)).x(), ed->width()) << a->objectName().toStdString();
            if (button->isVisible())
                shown << button;
        }
        // Sorted by position on screen, so that the seventh from the right is what a user would
        // count and not merely the order in which the actions were added.
        std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        ASSERT_GE(shown.size(), 7);
        EXPECT_EQ(shown[shown.size() - 7]->toolTip(), "Hyperlink einfügen") << width;
        // The three lists in the tool bar are looked up by name as well, because they too could
        // vanish when space runs short.
        for (const char *list : {"format", "font", "size"}) {
            auto *w = ed->findChild<QWidget *>(list);
            ASSERT_TRUE(w) << list;
            EXPECT_TRUE(w->isVisible()) << list << " at " << width;
        }
    }
}

}
