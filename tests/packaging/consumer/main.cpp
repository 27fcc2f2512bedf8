// kinetelconsumer [designer-plugin]: places the control on a window, prints the
// library's version and, given the Designer plugin's file, loads it.
#include <Init.h>
#include <Kinetel.h>

#include <QApplication>
#include <QPluginLoader>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Kinetel control;
    control.resize(64, 64);
    control.show();
    std::printf("moxKinetel %s\n", qPrintable(moxKinetel::Init().Version()));
    if (argc > 1) {
        QPluginLoader plugin(QString::fromLocal8Bit(argv[1]));
        const QString iid = plugin.metaData().value(QStringLiteral("IID")).toString();
        if (iid != QLatin1String("org.qt-project.Qt.QDesignerCustomWidgetInterface") || !plugin.instance()) {
            std::fprintf(stderr, "designer plugin does not load: %s\n", qPrintable(plugin.errorString()));
            return 1;
        }
        std::printf("designer plugin loaded\n");
    }
    return 0;
}
