// Host form for trying the control by hand: kinetelhost [file.gif | http(s)-address]
#include "KinetelHostWindow.h"
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    KinetelHostWindow window;
    window.resize(640, 520);
    window.show();
    if (argc > 1)
        window.openSource(QString::fromLocal8Bit(argv[1]));
    return app.exec();
}
