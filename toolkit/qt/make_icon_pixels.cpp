// A build tool: draws a window icon from its SVG at the sizes Qt hands the window manager and
// writes the pixels out as a C++ header, so that the program shows its icon without drawing SVG
// (or loading Qt SVG) as it starts.
//
//   make_icon_pixels ARTWORK.svg OUTPUT.h
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

#include "toolkit/qt/window_icon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon_pixels ARTWORK.svg OUTPUT.h\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!renderer.isValid() || !output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "make_icon_pixels: cannot read %s or write %s\n", argv[1], argv[2]);
        return 1;
    }
    QTextStream out(&output);
    out << "// Made by make_icon_pixels from " << QFileInfo(argv[1]).fileName() << ".\n"
        << "#include <cstdint>\n"
        << "// Premultiplied ARGB, row by row, at each of qtbackend::kWindowIconSizes in turn.\n"
        << "inline constexpr std::uint32_t kWindowIconPixels[] = {\n";
    for (const int size : qtbackend::kWindowIconSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        for (int y = 0; y < size; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x) {
                out << "0x" << Qt::hex << row[x] << Qt::dec << ((x + 1) % 8 ? "," : ",\n");
            }
        }
    }
    out << "};\n";
    out.flush();
    return output.error() == QFileDevice::NoError ? 0 : 1;
}
