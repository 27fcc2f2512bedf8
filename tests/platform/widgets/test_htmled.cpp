#include "platform/widgets/HTMLed.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Editor : ::testing::Test {
    TestEnvironment env;
    HTMLed ed;
    void SetUp() override
    {
        ed.setObjectName("HTMLed1");
        ed.resize(800, 600);
        ed.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ed));
        ASSERT_TRUE(ed.waitUntilReady());
    }
};

TEST_F(Editor, MarkerInsertedWithoutFocusComesBackEscapedAndAsText)
{
    ed.setDocumentHtml("<html><head></head><body><p>Hallo</p></body></html>");
    QSignalSpy changed(&ed, &HTMLed::Changed);
    ed.InsertHtml("&lt;ANREDE&gt;", 2);
    EXPECT_EQ(changed.size(), 1);
    const QString html = ed.DocumentHtml();
    EXPECT_TRUE(html.contains("&lt;ANREDE&gt;")) << html.toStdString();
    EXPECT_TRUE(ed.DocumentText().contains("<ANREDE>")) << ed.DocumentText().toStdString();
    EXPECT_TRUE(ed.DocumentText().contains("Hallo"));
}

}
