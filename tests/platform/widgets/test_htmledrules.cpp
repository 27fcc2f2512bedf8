#include "platform/widgets/HTMLedCharset.h"
#include "platform/widgets/HTMLedLinkDialog.h"
#include "platform/widgets/HTMLedPage.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorRules, SavedHtmlDeclaresUtf8)
{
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
        EXPECT_EQ(htmledWithUtf8Charset(c.out), c.out) << "a second save changes nothing";
    }
}

TEST(EditorRules, LinkTypeOtherTakesTheLinkAsTyped)
{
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
    const QStringList folders = {"/home/u/newsletter/", "/opt/orvane/images/"};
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
    EXPECT_FALSE(HTMLedGuard::isInside("/anything", {}));
}

}
