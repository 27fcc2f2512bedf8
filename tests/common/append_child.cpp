// Appends COUNT recipient lines to PATH through the line-file writer; the kill
// test starts it and kills it at a random moment.
#include "common/LineFile.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const int count = std::atoi(argv[2]);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("Wahr;empfaenger%1@example.org;Jörg;Müller;Herr").arg(i));
    return LineFile::append(QString::fromLocal8Bit(argv[1]), lines) ? 0 : 1;
}
