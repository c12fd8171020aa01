/*
 * Starts Qt without a display for the paint tests and reads back the images and files they
 * produce.
 */
#include "PaintTestSupport.h"

#include <QGuiApplication>

#include <fstream>
#include <sstream>

void EnsureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 3;
    static char name[] = "paint_tests";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    new QGuiApplication(argc, argv);
}

int NonWhitePixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // An area that reaches beyond the image is cut to it; one wholly outside counts 0.
    QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++count;
    return count;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
