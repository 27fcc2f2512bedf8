// The link and anchor dialogs: what the user types lands in the real editor as
// well-formed HTML, the anchor dialog's two steps, "Link testen", and an
// unsubscribe link carried through a real send run.
#include "common/Forms.h"
#include "common/Shell.h"
#include "common/Twips.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "tests/servers/ServerProcess.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestEnvironment.h"
#include "tests/workbench/sending/SendRunFixture.h"
#include "workbench/compose/abmeldelink1.h"
#include "workbench/compose/abmeldelink2.h"
#include "workbench/compose/textmarke1.h"
#include "workbench/mainwindow/Form1.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// One <a> element of the editor's document, its attribute values and inner HTML
// read back as a browser would (character references resolved).
struct Link {
    // Keyed by the attribute's name in lower case; contains("href") is how the tests tell a link
    // from a named anchor.
    QHash<QString, QString> attributes;
    // Kept as markup. text() resolves the references but strips no tags, so a real "<b>" and a
    // typed one look alike there; to tell them apart, look for '<' in this field.
    QString innerHtml;
    QString text() const;
};

// The ampersand has to come last. Typed "&lt;" is stored as "&amp;lt;" and must turn into "&lt;"
// again; with "&amp;" resolved first, the next replacement would make it "<".
QString unescape(QString s)
{
    s.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&nbsp;", QChar(0xa0));
    s.replace("&#39;", "'");
    return s.replace("&amp;", "&");
}

QString Link::text() const { return unescape(innerHtml); }

QList<Link> linksIn(const QString &html)
{
    // An attribute value runs to its closing quote, so a ">" inside it does not end the tag. After
    // "<a" only attributes or the end of the tag may follow, which keeps "<abbr>" out. The content
    // is matched lazily, so two neighbouring links are not read as one. An attribute without a
    // double-quoted value keeps the element from matching.
    static const QRegularExpression element(R"re(<a((?:\s+[\w-]+="[^"]*")*)\s*>(.*?)</a>)re",
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression attribute(R"re(([\w-]+)="([^"]*)")re");
    QList<Link> out;
    for (auto it = element.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Link link;
        for (auto a = attribute.globalMatch(m.captured(1)); a.hasNext();) {
            const QRegularExpressionMatch am = a.next();
            link.attributes.insert(am.captured(1).toLower(), unescape(am.captured(2)));
        }
        link.innerHtml = m.captured(2);
        out << link;
    }
    return out;
}

// The markup with every attribute value emptied: what is left are the elements.
QString outsideAttributes(QString html)
{
    static const QRegularExpression value(R"re(="[^"]*")re");
    return html.replace(value, "=\"\"");
}

// The tests open a dialog through its menu item, fill in its boxes, press its buttons and then
// read the links back from the editor's HTML. Text is thus checked after the editor has parsed and
// written it out again, not as the dialog built it.
class LinkDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetUnloadState();
        form = defaultForm<Form1>();
        form->ensureLoaded();
        ASSERT_TRUE(form->HTMLed1->waitUntilReady());
        form->HTMLed1->setDocumentHtml(QString());
        prompt.clear();
    }
    void TearDown() override
    {
        // A test may have installed a launcher that refers to its own local variables. Those are
        // gone once the test body returns, so the launcher is replaced before the windows are torn
        // down.
        setShellLauncher({});
        // Windows that go down with their owner turn null in this list, which makes the later
        // delete harmless for them.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetUnloadState();
    }
    void choose(const char *item)
    {
        QAction *action = form->menuAction(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    // Opens the dialog through its menu entry and acts on it while it is shown.
    template <class T>
    bool throughMenu(const char *item, const std::function<void(T *)> &act)
    {
        // The menu item opens the dialog and act gets it while it is up. The result has to be
        // asserted by the caller, or a dialog that did not appear would leave the checks inside
        // act unrun and unnoticed.
        return inModal<T>([&] { choose(item); }, act);
    }
    QString html() const { return form->HTMLed1->DocumentHtml(); }
    QList<Link> links() const { return linksIn(html()); }

    TestEnvironment env{true};
    ScriptedPrompt prompt;
    Form1 *form = nullptr;
};

// The two parts are treated differently: the address is trimmed but otherwise goes in as typed,
// while the subject is percent-encoded as UTF-8, "ü" becoming %C3%BC. The exclamation marks stay
// as they are, so that "!EMAIL!" is still there as a whole for the send run to replace.
TEST_F(LinkDialogsTest, UnsubscribeMailLinkGoesInAsTyped)
{
    struct Case {
        const char *address, *linkText, *subject;
        const char *href;     // the href attribute as a browser reads it
        const char *address2; // what a mail program takes as the address
        const char *subject2; // and as the subject, percent-decoded
    } cases[] = {
        // The design texts with an empty address.
        {"", "Aus dem Newsletter austragen...", "Austragen von: !EMAIL!",
         "mailto:?subject=Austragen%20von:%20!EMAIL!", "", "Austragen von: !EMAIL!"},
        {"  abmeldung@firma.de\t ", "Abmelden & tschüss <hier>", "Weg \"jetzt\" & <sofort>",
         "mailto:abmeldung@firma.de?subject=Weg%20%22jetzt%22%20%26%20%3Csofort%3E", "abmeldung@firma.de",
         "Weg \"jetzt\" & <sofort>"},
        {"news@example.org", "Grüße – ändern", "Abmeldung für !EMAIL! – Grüße 😀",
         "mailto:news@example.org?subject=Abmeldung%20f%C3%BCr%20!EMAIL!%20%E2%80%93%20Gr%C3%BC%C3%9Fe%20%F0%9F%98%80",
         "news@example.org", "Abmeldung für !EMAIL! – Grüße 😀"},
        // Characters that would end or change the field are encoded; "+" too.
        {"a@b.de", "x", "a+b=c?d#e%f&g/h\\i\tj", "mailto:a@b.de?subject=a%2Bb%3Dc%3Fd%23e%25f%26g%2Fh%5Ci%09j",
         "a@b.de", "a+b=c?d#e%f&g/h\\i\tj"},
        // A quote in the address cannot end the attribute.
        {"ab\"><b>x@y.de", "<b>fett</b>", "!EMAIL!!EMAIL!", "mailto:ab\"><b>x@y.de?subject=!EMAIL!!EMAIL!",
         "ab\"><b>x@y.de", "!EMAIL!!EMAIL!"},
        {"x@y.de", "Abmelden", "", "mailto:x@y.de?subject=", "x@y.de", ""},
        {"", "", "", "mailto:?subject=", "", ""},
    };
    for (const Case &c : cases) {
        // Names the row in each failure, including those raised inside the dialog's lambda.
        SCOPED_TRACE(c.href);
        // Emptied for each row, because exactly one link is expected afterwards.
        form->HTMLed1->setDocumentHtml(QString());
        ASSERT_TRUE(throughMenu<abmeldelink1>("abmelde", [&](abmeldelink1 *d) {
            d->txtAbmeldemail->setText(QString::fromUtf8(c.address));
            d->txtLinktext->setText(QString::fromUtf8(c.linkText));
            d->txtBetreff2->setText(QString::fromUtf8(c.subject));
            d->Command1->click();
            // The click both inserts the link and closes the dialog.
            EXPECT_FALSE(d->isVisible());
        }));
        const QList<Link> found = links();
        ASSERT_EQ(found.size(), 1) << html().toStdString();
        const QString href = found.first().attributes.value("href");
        EXPECT_EQ(href, QString::fromUtf8(c.href));
        EXPECT_EQ(found.first().text(), QString::fromUtf8(c.linkText));
        // Looks at the markup, since text() would return "<b>fett</b>" for typed text and for a
        // real element alike.
        EXPECT_FALSE(found.first().innerHtml.contains('<')) << "typed markup stays text";
        EXPECT_FALSE(outsideAttributes(html()).contains("<b>")) << html().toStdString();
        const QUrl url(href);
        EXPECT_EQ(url.scheme(), "mailto");
        // mid(7) drops "mailto:", and the address ends at the first '?'. Taking the first is
        // enough, because a '?' in the subject is encoded: "c?d" arrives as "c%3Fd".
        EXPECT_EQ(QUrl::fromPercentEncoding(href.mid(7).section('?', 0, 0).toUtf8()), QString::fromUtf8(c.address2));
        EXPECT_EQ(QUrl::fromPercentEncoding(href.section("?subject=", 1).toUtf8()), QString::fromUtf8(c.subject2));
    }
    // The design texts, exactly as the editor keeps them.
    form->HTMLed1->setDocumentHtml(QString());
    // No box is touched here. The raw markup is compared, because linksIn resolves references and
    // lowers attribute names and would hide such differences.
    ASSERT_TRUE(throughMenu<abmeldelink1>("abmelde", [](abmeldelink1 *d) { d->Command1->click(); }));
    EXPECT_TRUE(html().contains(
        "<a href=\"mailto:?subject=Austragen%20von:%20!EMAIL!\">Aus dem Newsletter austragen...</a>"))
        << html().toStdString();
    EXPECT_TRUE(prompt.records.isEmpty());
}

// The script address is neither trimmed nor encoded: quotes, angle brackets and the blank in "ab
// meldung" read back unchanged, and an empty address still gives a link. Its text is fixed to
// "Abmelden". Anchor names and texts come back just as exactly.
TEST_F(LinkDialogsTest, ScriptLinkAndAnchorGoInAsTyped)
{
    struct ScriptCase {
        const char *address;
    } scriptCases[] = {
        {"http://"},
        {""},
        {"https://www.example.org/abmelden.php?email=!EMAIL!&x=\"1\"<2>"},
        {"http://exämple.org/ab meldung"},
    };
    for (const ScriptCase &c : scriptCases) {
        SCOPED_TRACE(c.address);
        form->HTMLed1->setDocumentHtml(QString());
        ASSERT_TRUE(throughMenu<abmeldelink2>("ablink1", [&](abmeldelink2 *d) {
            d->moxText1->setText(QString::fromUtf8(c.address));
            d->Command2->click();
        }));
        const QList<Link> found = links();
        ASSERT_EQ(found.size(), 1) << html().toStdString();
        EXPECT_EQ(found.first().attributes.value("href"), QString::fromUtf8(c.address));
        EXPECT_EQ(found.first().innerHtml, "Abmelden");
    }

    struct AnchorCase {
        const char *name, *text;
    } anchorCases[] = {
        {"Kapitel 1", "Zum Kapitel"},
        {"a\"b<c>&d'e", "<b>fett</b> & mehr"},
        {"Übersicht 😀", "Grüße"},
        {"leer", ""},
    };
    for (const AnchorCase &c : anchorCases) {
        SCOPED_TRACE(c.name);
        form->HTMLed1->setDocumentHtml(QString());
        ASSERT_TRUE(throughMenu<textmarke1>("textmarke", [&](textmarke1 *d) {
            d->txtMarke->setText(QString::fromUtf8(c.name));
            d->moxText1->setText(QString::fromUtf8(c.text));
            // The first button leads to the hint step, which shows the name behind a "#" as a link
            // would refer to it. Command4 in that step does the inserting.
            d->Command1->click();
            EXPECT_EQ(d->sprung_text->text(), "#" + QString::fromUtf8(c.name));
            d->Command4->click();
        }));
        const QList<Link> found = links();
        ASSERT_EQ(found.size(), 1) << html().toStdString();
        EXPECT_EQ(found.first().attributes.value("name"), QString::fromUtf8(c.name));
        // An anchor is a jump target, so it carries a name and no href.
        EXPECT_FALSE(found.first().attributes.contains("href"));
        EXPECT_EQ(found.first().text(), QString::fromUtf8(c.text));
        EXPECT_FALSE(outsideAttributes(html()).contains("<b>"));
    }
    EXPECT_TRUE(prompt.records.isEmpty());
}

// Walks a single dialog through the steps in sequence. The rows build on each other: what a row
// expects depends on the ones before it, so they cannot be reordered or run alone.
TEST_F(LinkDialogsTest, AnchorStepsFollowTheirTable)
{
    // Lives on the stack although the form is its parent. It is destroyed when the test body ends,
    // before TearDown deletes the form, so the form does not try to delete it as a child.
    textmarke1 d(form);
    d.show();
    // The line edit inside the box takes the key strokes, so the name changes letter by letter as
    // it does for a user.
    QLineEdit *name = d.txtMarke->findChild<QLineEdit *>();
    ASSERT_NE(name, nullptr);
    auto erase = [&] {
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
    };
    struct Step {
        const char *event;
        std::function<void()> act;
        bool frame, back, next, nextEnabled, insert;
        const char *target;
    };
    // The label is written only by "&Weiter". After going back it keeps "#Kap 1" while the name is
    // deleted and "Ziel" is typed, and it changes to "#Ziel" with the next "&Weiter". The button
    // is enabled as long as the name is not empty, and click() on the disabled button has no
    // effect.
    const Step steps[] = {
        {"load", [] {}, false, false, true, false, false, "Sprungmarke"},
        {"a name typed", [&] { QTest::keyClicks(name, "K"); }, false, false, true, true, false, "Sprungmarke"},
        {"name deleted", erase, false, false, true, false, false, "Sprungmarke"},
        {"a name with a blank", [&] { QTest::keyClicks(name, "Kap 1"); }, false, false, true, true, false,
         "Sprungmarke"},
        {"&Weiter", [&] { d.Command1->click(); }, true, true, false, false, true, "#Kap 1"},
        {"back", [&] { d.Command3->click(); }, false, false, true, true, false, "#Kap 1"},
        {"name deleted", erase, false, false, true, false, false, "#Kap 1"},
        {"&Weiter while disabled", [&] { d.Command1->click(); }, false, false, true, false, false, "#Kap 1"},
        {"another name", [&] { QTest::keyClicks(name, "Ziel"); }, false, false, true, true, false, "#Kap 1"},
        {"&Weiter again", [&] { d.Command1->click(); }, true, true, false, false, true, "#Ziel"},
    };
    // Set before the first row and compared in every one, so a step that clears or rebuilds the
    // boxes is noticed.
    d.moxText1->setText("Zum Ziel");
    for (const Step &s : steps) {
        SCOPED_TRACE(s.event);
        s.act();
        EXPECT_EQ(d.Frame1->isVisible(), s.frame);
        EXPECT_EQ(d.Command3->isVisible(), s.back);
        EXPECT_EQ(d.Command1->isVisible(), s.next);
        // The nextEnabled column counts only where the button is visible; its false in the two
        // "&Weiter" rows of the hint step is not checked.
        if (s.next) {
            EXPECT_EQ(d.Command1->isEnabled(), s.nextEnabled);
        }
        EXPECT_EQ(d.Command4->isVisible(), s.insert);
        EXPECT_EQ(d.sprung_text->text(), s.target);
        // The confirming button of the step is the default one; covered boxes take no focus.
        EXPECT_EQ(d.Command1->isDefault(), s.next);
        EXPECT_EQ(d.Command4->isDefault(), s.insert);
        // The name box is hidden while the hint covers it.
        EXPECT_EQ(d.txtMarke->isVisible(), !s.frame);
        EXPECT_EQ(d.moxText1->Text(), "Zum Ziel") << "the boxes keep their text across the steps";
        EXPECT_TRUE(d.isVisible());
    }
    EXPECT_EQ(d.Command3->toolTip(), "Zurück zur Eingabe");
    EXPECT_EQ(d.Frame1->title(), "Hinweis");
    EXPECT_TRUE(html().isEmpty() || linksIn(html()).isEmpty()) << "nothing goes in before \"&Einfügen\"";
    d.Command4->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const QList<Link> found = links();
    ASSERT_EQ(found.size(), 1) << html().toStdString();
    // The name of the second pass is inserted, not "Kap 1" from the first.
    EXPECT_EQ(found.first().attributes.value("name"), "Ziel");
    EXPECT_EQ(found.first().text(), "Zum Ziel");
}

// Three ways of leaving times three dialogs. The boxes are overwritten before each exit, so the
// second and third rounds show that text from a cancelled dialog does not come back at the next
// opening.
TEST_F(LinkDialogsTest, EachOpeningStartsFromTheDesignTextsAndCancelInsertsNothing)
{
    form->HTMLed1->setDocumentHtml("<p>Mein Text</p>");
    // Read back from the editor instead of reusing the literal, since the editor may write the
    // same document differently.
    const QString before = html();
    // Abbrechen, the title bar's close button, Escape: each leaves the document as it was.
    enum Way { CancelButton, TitleBar, Escape };
    for (Way way : {CancelButton, TitleBar, Escape}) {
        SCOPED_TRACE(int(way));
        // The cancel button is passed in because it differs: Command2 in two of the dialogs,
        // Command1 in abmeldelink2. Escape goes to the widget with the focus, as a real key would,
        // or to the dialog itself if nothing has it. Each way must end as Rejected.
        auto leave = [way](QDialog *d, moxCommand3 *cancel) {
            if (way == CancelButton)
                cancel->click();
            else if (way == TitleBar)
                d->close();
            else
                QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(d->result(), QDialog::Rejected);
        };
        form->moxTabStrip1->setSelectedTab(1);
        ASSERT_TRUE(throughMenu<abmeldelink1>("abmelde", [&](abmeldelink1 *d) {
            EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 5) << "the editor's tab comes to the front";
            EXPECT_EQ(d->txtAbmeldemail->Text(), "");
            EXPECT_EQ(d->txtLinktext->Text(), "Aus dem Newsletter austragen...");
            EXPECT_EQ(d->txtBetreff2->Text(), "Austragen von: !EMAIL!");
            d->txtAbmeldemail->setText("weg@example.org");
            d->txtLinktext->setText("anders");
            d->txtBetreff2->setText("anders");
            leave(d, d->Command2);
        }));
        // Set again because the dialog before has moved the tab to 5.
        form->moxTabStrip1->setSelectedTab(1);
        ASSERT_TRUE(throughMenu<abmeldelink2>("ablink1", [&](abmeldelink2 *d) {
            EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 5);
            EXPECT_EQ(d->moxText1->Text(), "http://");
            d->moxText1->setText("https://example.org/weg");
            leave(d, d->Command1);
        }));
        form->moxTabStrip1->setSelectedTab(1);
        ASSERT_TRUE(throughMenu<textmarke1>("textmarke", [&](textmarke1 *d) {
            EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 1) << "the anchor dialog leaves the tab";
            EXPECT_EQ(d->txtMarke->Text(), "");
            EXPECT_EQ(d->moxText1->Text(), "");
            EXPECT_FALSE(d->inHintStep());
            d->txtMarke->setText("Anker");
            d->moxText1->setText("Text");
            // With the title bar and Escape the dialog is left from its second step, with the
            // cancel button from its first, so both steps are covered.
            if (way != CancelButton)
                d->Command1->click(); // leave from the hint step this time
            leave(d, d->Command2);
        }));
        EXPECT_EQ(html(), before);
    }
    EXPECT_TRUE(prompt.records.isEmpty());
}

// The lambda check holds what the dialogs have in common. Each branch opens its own type, because
// throughMenu needs the class, and then looks at what Return has put into the document.
TEST_F(LinkDialogsTest, DialogsAreFixedCentredModalAndConfirmWithReturn)
{
    struct Case {
        const char *item, *window, *caption;
        // Sizes are in twips, 1/1440 inch: 6675 by 4230 comes to 445 by 282 pixels at 96 dpi.
        int widthTwips, heightTwips;
    } cases[] = {
        {"abmelde", "abmeldelink1", "Abmeldelink einfügen", 6675, 4230},
        {"ablink1", "abmeldelink2", "Abmeldelink zum Script", 5985, 2400},
        {"textmarke", "textmarke1", "Textmarke", 5025, 3450},
    };
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        form->HTMLed1->setDocumentHtml(QString());
        auto check = [&](QDialog *d, QWidget *firstBox) {
            EXPECT_EQ(d->objectName(), c.window);
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_TRUE(d->isModal());
            EXPECT_EQ(d->size(), QSize(twipsToPixels(c.widthTwips), twipsToPixels(c.heightTwips)));
            // Equal limits mean that the user cannot resize the dialog.
            EXPECT_EQ(d->minimumSize(), d->maximumSize());
            // The horizontal and vertical offsets are added: 4 and 4 still pass, 5 and 4 do not.
            EXPECT_LE((d->geometry().center() - screenCentre).manhattanLength(), 8);
            EXPECT_EQ(d->findChild<QLabel *>("roLabel4")->parentWidget(), d);
            // Return in the first box presses the default button.
            QWidget *editor = firstBox->findChild<QLineEdit *>();
            QTest::keyClicks(editor, "a@b.de");
            QTest::keyClick(editor, Qt::Key_Return);
        };
        if (QByteArray(c.window) == "abmeldelink1") {
            ASSERT_TRUE(throughMenu<abmeldelink1>(c.item, [&](abmeldelink1 *d) {
                // Checked before check() runs, because the Return in there already confirms and
                // closes the dialog.
                EXPECT_TRUE(d->Command1->isDefault());
                check(d, d->txtAbmeldemail);
            }));
            // value(0) gives an empty Link if nothing was inserted, so the comparison fails
            // instead of reading past the end of the list.
            EXPECT_EQ(links().value(0).attributes.value("href"), "mailto:a@b.de?subject=Austragen%20von:%20!EMAIL!");
        } else if (QByteArray(c.window) == "abmeldelink2") {
            ASSERT_TRUE(throughMenu<abmeldelink2>(c.item, [&](abmeldelink2 *d) {
                EXPECT_TRUE(d->Command2->isDefault());
                check(d, d->moxText1);
            }));
            EXPECT_EQ(links().value(0).attributes.value("href"), "http://a@b.de");
        } else {
            ASSERT_TRUE(throughMenu<textmarke1>(c.item, [&](textmarke1 *d) {
                check(d, d->txtMarke); // Return: to the hint step
                EXPECT_TRUE(d->inHintStep());
                // The first Return has only moved on to the hint step; this one presses the insert
                // button and ends the dialog.
                QTest::keyClick(d->Command4, Qt::Key_Return);
            }));
            EXPECT_EQ(links().value(0).attributes.value("name"), "a@b.de");
        }
    }
}

TEST_F(LinkDialogsTest, LinkTestenOpensOnlyWebAddressesWithAHost)
{
    QStringList opened;
    // Records the target and reports success, so the test starts no browser. It refers to the
    // local list, which is why TearDown has to replace it.
    setShellLauncher([&](const ShellCall &call) {
        opened << call.target;
        return true;
    });
    // The file exists, so its refusal cannot be put down to a missing file.
    env.writeFile("lokal.html", "<p>lokal</p>");
    struct Case {
        QString typed;
        const char *opens; // nullptr: refused with the message
    } cases[] = {
        {"http://www.example.org/abmelden.php", "http://www.example.org/abmelden.php"},
        {"https://example.org/abmelden.php?email=!EMAIL!&x=1", "https://example.org/abmelden.php?email=!EMAIL!&x=1"},
        {"  HTTPS://Example.org/x  ", "https://example.org/x"},
        {"", nullptr},
        {"http://", nullptr},
        {"https://", nullptr},
        {"http:///etc/passwd", nullptr},
        {"/etc/passwd", nullptr},
        {env.file("lokal.html"), nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:abmelden@example.org", nullptr},
        {"ftp://example.org/", nullptr},
        {"www.example.org", nullptr},
        {"http://exa mple.org", nullptr},
        {"http://<script>", nullptr},
    };
    ASSERT_TRUE(throughMenu<abmeldelink2>("ablink1", [&](abmeldelink2 *d) {
        auto *button = d->moxText1->findChild<QToolButton *>("button");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->toolTip(), "Link testen");
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            // Both records are cleared per row, so that each row shows either one opened address
            // and no message, or one message and nothing opened.
            opened.clear();
            prompt.clear();
            d->moxText1->setText(c.typed);
            button->click();
            if (c.opens) {
                EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.opens)});
                EXPECT_TRUE(prompt.records.isEmpty());
            } else {
                EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
                ASSERT_EQ(prompt.messageTexts().size(), 1);
                EXPECT_EQ(prompt.lastMessageText(), abmeldelink2::refusedTestText());
            }
            EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
            EXPECT_EQ(d->moxText1->Text(), c.typed);
        }
        // Leaves by the cancel button, so testing a link must not have put one into the document.
        d->Command1->click();
    }));
    EXPECT_TRUE(links().isEmpty());
}

// The dialog takes the focus from the editor, so the caret has to outlast that. The window is
// really shown here, because keyboard and mouse input needs an exposed page.
TEST_F(LinkDialogsTest, InsertGoesToTheCaretTheEditorHadBeforeTheDialog)
{
    form->moxTabStrip1->setSelectedTab(5);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->HTMLed1->setDocumentHtml("<html><body><p>Anfang</p><p>Ende</p></body></html>");
    // A QWebEngineView does not handle input itself; its focus proxy is the widget that passes
    // keys and clicks on to the page.
    QWidget *document = form->HTMLed1->findChild<QWebEngineView *>("document")->focusProxy();
    document->setFocus();
    QTest::mouseClick(document, Qt::LeftButton, {}, document->rect().center());
    // Moves to the start of the document. Typing "X" then leaves the caret between "X" and
    // "Anfang", the place where the anchor is expected.
    QTest::keyClick(document, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(document, "X");
    // The page handles key events asynchronously, so the test waits up to five seconds for the "X"
    // before it opens the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(form->HTMLed1->DocumentText().startsWith("XAnfang"), 5000);
    ASSERT_TRUE(throughMenu<textmarke1>("textmarke", [](textmarke1 *d) {
        d->txtMarke->setText("oben");
        d->moxText1->setText("Oben");
        d->Command1->click();
        d->Command4->click();
    }));
    EXPECT_TRUE(html().contains("X<a name=\"oben\">Oben</a>Anfang")) << html().toStdString();
    form->hide();
}

// Reads the mailto links of a stored message as a mail program would (Python's
// html.parser and urllib.parse).
QJsonArray mailtoLinks(const QString &messageFile)
{
    QProcess py;
    py.start(ServerProcess::python(),
             {sourceFolder() + "/tests/workbench/compose/read_mailto_links.py", messageFile});
    // A script that does not start, takes longer than 30 seconds or fails gives an empty array,
    // which the caller notices as a wrong number of links.
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
}

// Follows "!EMAIL!" from the dialog to the stored message. Encoding the subject must leave the
// placeholder intact, and the run must replace it inside the encoded link with an address that
// still decodes correctly; "+" and the apostrophe in the addresses test just that. The row marked
// "Falsch" gets no message, so four rows give three.
TEST(UnsubscribeLinkSendRun, EachMessageCarriesItsRecipientInTheSubject)
{
    const QList<RecipientRecord> rows = {
        {"Wahr", "anna.berg@example.org", "Anna", "Berg", "Frau"},
        {"Falsch", "nicht@example.org", "Nicht", "Dabei", "Herr"},
        {"Wahr", "max+news@example.org", "Max", "Muster", "Herr"},
        {"Wahr", "o'brien@example.org", "Pat", "O'Brien", ""},
    };
    SendWindow w;
    ASSERT_TRUE(w.start(rows)) << w.server.errorText().toStdString();
    w.form->HTMLed1->setDocumentHtml("<html><body><p>Hallo &lt;VORNAME&gt;,</p></body></html>");
    // Uses inModal directly, because the window belongs to SendWindow and not to the fixture
    // above.
    ASSERT_TRUE(inModal<abmeldelink1>([&] { w.form->menuAction("abmelde")->trigger(); }, [](abmeldelink1 *d) {
        d->txtAbmeldemail->setText(" abmeldung@firma.de ");
        d->txtLinktext->setText("Abmelden & tschüss");
        d->txtBetreff2->setText("Austragen von: !EMAIL! (Grüße & \"Dank\")");
        d->Command1->click();
    }));

    w.pressSend();

    // In the order of the rows, since message i is compared with entry i.
    const QStringList sent = {"anna.berg@example.org", "max+news@example.org", "o'brien@example.org"};
    ASSERT_EQ(w.server.messages().size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].toStdString());
        EXPECT_EQ(w.server.recipients(i), QStringList{sent[i]});
        const QJsonArray found = mailtoLinks(w.server.messages().at(i));
        ASSERT_EQ(found.size(), 1) << partText(w.server.parse(i), "text/html").toStdString();
        const QJsonObject link = found.first().toObject();
        EXPECT_EQ(link.value("address").toString(), "abmeldung@firma.de");
        EXPECT_EQ(link.value("subject").toString(), "Austragen von: " + sent[i] + " (Grüße & \"Dank\")");
        EXPECT_EQ(link.value("text").toString(), "Abmelden & tschüss");
        // The whole HTML part is searched, so a placeholder left outside the link would be found
        // as well.
        EXPECT_FALSE(partText(w.server.parse(i), "text/html").contains("!EMAIL!"));
    }
}

}
