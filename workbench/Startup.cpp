#include "workbench/Startup.h"
#include "common/Product.h"

#include <QLabel>
#include <QMainWindow>

void startProgram()
{
    auto *w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(Product::caption());
    w->setCentralWidget(new QLabel(Product::caption()));
    w->resize(640, 400);
    w->show();
}
