// Opens the HTML editor on a file (or an empty document) to try it by hand.
#include "platform/widgets/HTMLed.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    HTMLed editor;
    editor.setObjectName("HTMLed1");
    editor.resize(1000, 700);
    editor.show();
    if (argc > 1)
        editor.LoadFile(QString::fromLocal8Bit(argv[1]));
    else
        editor.setDocumentHtml(QString());
    return app.exec();
}
