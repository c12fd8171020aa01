// Draws the texts of a page in the pages' two faces at the sizes the pages
// use, to a PNG, and prints the family each face resolved to: with
// `page` after fontconfig has been given the pages' own configuration, with
// `system` on the system's. PageFontsTest compares the two.
//   page_fonts_probe page|system OUT.png
#include <QGuiApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>

#include "paint/PageFonts.h"
#include "paint/PainterDC.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    if (std::strcmp(argv[1], "page") == 0) UsePageFontConfiguration();
    int qtArgc = 3;
    char name[] = "probe", option[] = "-platform", platform[] = "offscreen";
    char* qtArgv[] = {name, option, platform, nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    QImage image(900, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CPainterDC dc(painter, DeviceCaps{}, false);
        int y = 0;
        // Labels, titles and the rotated Y title of screen and printed
        // pages, and the printed header in Courier New.
        const FontDesc fonts[] = {
            {12, 0, 0, 600, false, false, false, "Arial"},  {16, 0, 0, 600, false, false, false, "Arial"},
            {20, 0, 0, 700, false, false, false, "Arial"},  {16, 0, 900, 600, false, false, false, "Arial"},
            {52, 0, 0, 600, false, false, false, "Arial"},  {65, 0, 0, 700, false, false, false, "Arial"},
            {-41, 0, 0, 400, false, false, false, "Courier New"},
        };
        for (const FontDesc& desc : fonts) {
            GdiHandle font = dc.CreateFont(desc);
            GdiHandle old = dc.SelectObject(font);
            const int x = desc.escapement ? 880 : 4;
            dc.TextOut(x, desc.escapement ? 690 : y, "X10E-3 Weight 0123456789 Yield - Data \xE2\x80\xA6 \xC3\xA9");
            std::printf("%d %d %s: %s\n", desc.height, desc.weight, desc.face.c_str(),
                        QFontInfo(dc.ToQFont(desc)).family().toStdString().c_str());
            y += dc.GetTextExtent("X").cy + 2;
            dc.SelectObject(old);
            dc.DeleteObject(font);
        }
    }
    return image.save(argv[2], "PNG") ? 0 : 1;
}
