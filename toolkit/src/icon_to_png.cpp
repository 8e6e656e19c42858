// Build tool: turns the icon's text pixel art into the PNG a desktop theme takes.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon-to-png IN.xpm OUT.png\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon-to-png: cannot turn %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
