// Takes the program folder ARGV[1] as the program's start does and prints "frei"
// or "belegt" and the refusal; holding the lock, it waits until stdin closes.
#include "common/ProgramFolder.h"
#include "common/ProgramFolderLock.h"
#include "common/Product.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the program names itself, which is not the executable's name.
    QCoreApplication::setApplicationName(Product::name());
    if (argc != 2)
        return 2;
    ProgramFolder::setPath(QString::fromLocal8Bit(argv[1]));
    const QString refusal = ProgramFolderLock::acquire();
    if (!refusal.isEmpty()) {
        std::printf("belegt\n%s\n", refusal.toUtf8().constData());
        return 3;
    }
    std::printf("frei\n");
    std::fflush(stdout);
    char c = 0;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}
