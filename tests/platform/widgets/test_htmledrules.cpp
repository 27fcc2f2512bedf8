/*
 * Checks the rules behind the HTML editor widgets: which charset a saved document declares, how a
 * link address is built from a type and typed text, which paths count as inside a list of folders,
 * and what the tool bar draws. The first three run a table of inputs and exact results through
 * functions that need no widget, and print the input when a row fails. The last one builds and
 * shows a real tool bar and looks at the pixels and texts of its buttons.
 */
#include "platform/widgets/HTMLedCharset.h"
#include "platform/widgets/HTMLedLinkDialog.h"
#include "platform/widgets/HTMLedPage.h"
#include "platform/widgets/HTMLedToolBar.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(EditorRules, SavedHtmlDeclaresUtf8)
{
    // A head without a declaration gets one right behind its opening tag, even if that tag has
    // attributes; text without a head is left alone. Two declarations are both rewritten, each
    // with its own kind of quotes. The upper-case row already says UTF-8 and must come back
    // untouched.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"<html><head><meta charset=\"windows-1252\"></head><body>ä</body></html>",
         "<html><head><meta charset=\"utf-8\"></head><body>ä</body></html>"},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head></html>",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head></html>"},
        {"<html><head><META CHARSET=UTF-8><title>t</title></head></html>",
         "<html><head><META CHARSET=UTF-8><title>t</title></head></html>"},
        {"<html><head><title>t</title></head><body></body></html>",
         "<html><head><meta charset=\"utf-8\"><title>t</title></head><body></body></html>"},
        {"<html><head lang=\"de\"></head></html>", "<html><head lang=\"de\"><meta charset=\"utf-8\"></head></html>"},
        {"<p>no head</p>", "<p>no head</p>"},
        {"<html><head><meta charset='latin1'><meta charset=\"x-mac-roman\"></head></html>",
         "<html><head><meta charset='utf-8'><meta charset=\"utf-8\"></head></html>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(htmledWithUtf8Charset(c.in), c.out) << c.in.toStdString();
        // Feeding the result back in catches a rewrite that adds one more meta with each save.
        EXPECT_EQ(htmledWithUtf8Charset(c.out), c.out) << "a second save changes nothing";
    }
}

TEST(EditorRules, LinkTypeOtherTakesTheLinkAsTyped)
{
    // The label that stands for "no prefix" is passed in by the caller, so buildAddress and types
    // must work with the same string.
    const QString other = "(anderer)";
    const struct {
        QString type, link, address;
    } cases[] = {
        {"http://", "www.orvane.de", "http://www.orvane.de"},
        {"http://", "http://www.orvane.de", "http://www.orvane.de"},
        {"https://", "HTTPS://x.de", "HTTPS://x.de"},
        {"mailto:", "info@x.de", "mailto:info@x.de"},
        {"(anderer)", "#abmelden", "#abmelden"},
        {"(anderer)", "  http://x.de/abmelden.php  ", "http://x.de/abmelden.php"},
        {"http://", "   ", ""},
        {"", "x.html", "x.html"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HTMLedLinkDialog::buildAddress(c.type, c.link, other), c.address) << c.link.toStdString();
    EXPECT_TRUE(HTMLedLinkDialog::types(other).contains(other));
}

TEST(EditorRules, DocumentReachesOnlyItsOwnFolders)
{
    // The closing slash matters: without it "/home/u/newsletter2/bild.png" would match the first
    // folder as a plain prefix.
    const QStringList folders = {"/home/u/newsletter/", "/opt/orvane/images/"};
    // The ".." row begins with an allowed folder as text but resolves to /home/u/.ssh/id_rsa, so
    // comparing the raw strings is not enough.
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {"/home/u/newsletter/bild.png", true},
        {"/home/u/newsletter/sub/bild.png", true},
        {"/opt/orvane/images/a.gif", true},
        {"/home/u/newsletter/../.ssh/id_rsa", false},
        {"/home/u/newsletter2/bild.png", false},
        {"/home/u/newslette", false},
        {"/etc/passwd", false},
        {"/opt/orvane/emails.dat", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HTMLedGuard::isInside(c.path, folders), c.inside) << c.path.toStdString();
    // An empty folder list means no access, not no limit.
    EXPECT_FALSE(HTMLedGuard::isInside("/anything", {}));
}

TEST(EditorRules, EveryToolBarButtonShowsSomethingThatRenders)
{
    HTMLedToolBar bar;
    bar.show();
    QSet<QByteArray> pictures;
    int buttons = 0;
    for (QAction *a : bar.actions()) {
        // Only named actions count as buttons; a separator has no name unless it is given one.
        if (a->objectName().isEmpty())
            continue;
        ++buttons;
        const auto *b = qobject_cast<QToolButton *>(bar.widgetForAction(a));
        ASSERT_TRUE(b) << a->objectName().toStdString();
        // The button style decides what is drawn, so an icon on a text-only button does not count
        // as visible, nor does a text on an icon-only one.
        const bool showsIcon = b->toolButtonStyle() != Qt::ToolButtonTextOnly && !b->icon().isNull();
        const bool showsText = b->toolButtonStyle() != Qt::ToolButtonIconOnly && !b->text().isEmpty();
        EXPECT_TRUE(showsIcon || showsText) << a->objectName().toStdString();
        if (showsText) {
            // A glyph the font lacks draws as an empty box.
            const QFontMetrics metrics(b->font());
            // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is looked up as one code
            // point.
            for (char32_t c : b->text().toUcs4())
                EXPECT_TRUE(metrics.inFontUcs4(c)) << a->objectName().toStdString() << " U+" << std::hex << unsigned(c);
        }
        if (showsIcon) {
            // One fixed format makes the alpha values readable and the raw bytes of two pictures
            // comparable.
            const QImage image = b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
            int inked = 0;
            // Counts pixels with an alpha above 64 of 255, so faint edges are ignored. The picture
            // needs more of them than one row holds: over 24 for a picture 24 pixels wide.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 64;
            EXPECT_GT(inked, image.width()) << "a blank picture: " << a->objectName().toStdString();
            // The pixel bytes are the key, so two identical pictures leave one entry in the set.
            pictures.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
        EXPECT_FALSE(a->toolTip().isEmpty()) << a->objectName().toStdString();
    }
    EXPECT_EQ(buttons, HTMLedToolBar::buttonIds().size());
    EXPECT_EQ(HTMLedToolBar::buttonIds().at(HTMLedToolBar::buttonIds().size() - 7), "hyperlink");
    // As soon as one button shows an icon, every button needs one, and each a different one. A bar
    // with texts alone skips this check.
    if (!pictures.isEmpty()) {
        EXPECT_EQ(pictures.size(), buttons) << "two buttons look alike";
    }
}

}
