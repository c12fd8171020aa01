/*
 * Turns the Results text into printed pages. PrintResultsText derives the page geometry from the
 * printer's resolution and the font's metrics, and the width in characters from that geometry.
 * Both the header and the line breaking use this width, so the layout has to be known before
 * either is made. The broken lines are then dealt out to pages of equal capacity.
 */
#include "app/ResultsPrinting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "doc/KeloDoc.h"
#include "platform/Strings.h"
#include "report/ReportHeader.h"

QFont ResultsFont(int pixelsPerInch)
{
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    // Ten points are 10/72 inch, rounded down to whole pixels: 83 at 600 pixels per inch, 13 at
    // 96.
    font.setPixelSize(pixelsPerInch * 10 / 72);
    font.setWeight(QFont::Normal);
    return font;
}

ResultsPageLayout MakeResultsPageLayout(int px, int py, int charHeight, int externalLeading,
                                        int averageCharWidth)
{
    ResultsPageLayout page{};
    // The left edge is 5/8 inch in and the text 7 inches wide. At 600 pixels per inch left is 75 +
    // 300 = 375, right 4575, top 450 and bottom 6000.
    page.left = px / 8 + px / 2;
    page.right = page.left + 7 * px;
    page.top = 3 * py / 4;
    page.bottom = 10 * py;
    page.lineHeight = charHeight + externalLeading;
    page.headerWidth = averageCharWidth > 0 ? (page.right - page.left) / averageCharWidth : 0;
    return page;
}

QStringList ResultsPrintLines(const QString& text, int width)
{
    QStringList lines;
    // At least 1, so that the breaking loop below shortens the line on each pass and ends.
    const qsizetype limit = width > 0 ? width : 1;
    qsizetype start = 0;
    // The comparison includes the end of the text, so an empty text still gives one empty line.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        const bool last = end < 0;
        QString raw = text.mid(start, last ? -1 : end - start);
        if (raw.endsWith('\r')) raw.chop(1);
        if (last && raw.isEmpty() && start > 0) break; // the text's final line end
        QString line;
        for (QChar c : raw) {
            // A tab fills up to the next multiple of 8: at column 3 it adds 5 blanks, at column 8
            // a full 8.
            if (c == '\t') line.append(QString(8 - line.size() % 8, ' '));
            else line += c;
        }
        while (line.size() > limit) {
            // The search starts at index `limit`, so a blank right after a full line counts: with
            // width 5, "abcde fgh" is cut at 5 into "abcde" and "fgh". Without a usable blank the
            // line is cut hard at the limit.
            qsizetype cut = line.lastIndexOf(' ', limit);
            if (cut <= 0) cut = limit;
            lines << line.left(cut);
            qsizetype next = cut;
            while (next < line.size() && line[next] == ' ') ++next;
            line.remove(0, next);
        }
        lines << line;
        if (last) break;
        start = end + 1;
    }
    return lines;
}

namespace {

// Results bytes as the window shows them: UTF-8, or Latin-1 where they are
// not UTF-8. The whole text is decoded at once, so that a line is measured
// and broken in characters, never inside one.
QString DecodeText(const std::string& text)
{
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QString decoded = QString::fromUtf8(bytes);
    if (decoded.contains(QChar::ReplacementCharacter)) decoded = QString::fromLatin1(bytes);
    return decoded;
}

} // namespace

int PrintResultsText(CKeloDoc& doc, const std::string& text, QPrinter& printer)
{
    QPainter painter;
    // A printer that cannot be started gives 0 pages and leaves the document's report header as it
    // was.
    if (!painter.begin(&printer)) return 0;
    const int px = printer.logicalDpiX();
    const int py = printer.logicalDpiY();
    QFont font = ResultsFont(py);
    painter.setFont(font);
    QFontMetrics fm(font, &printer);
    const ResultsPageLayout page = MakeResultsPageLayout(
        px, py, fm.height(), fm.leading() > 0 ? fm.leading() : 0, fm.averageCharWidth());
    const int h = page.lineHeight;
    doc.m_report.m_strReportHeader = BuildReportHeader(doc.GetTitle(), page.headerWidth);
    const QString header = DecodeText(doc.m_report.m_strReportHeader);

    const QStringList lines = ResultsPrintLines(DecodeText(text), page.headerWidth);
    const int perPage = std::max(1, (page.bottom - page.top) / h);
    // Rounded up, and at least one page even without lines: 131 lines at 60 a page give 190 / 60 =
    // 3.
    const int pages = std::max<int>(1, static_cast<int>((lines.size() + perPage - 1) / perPage));
    QPen rule(Qt::black);
    rule.setWidth(std::max(1, px / 150));
    for (int p = 0; p < pages; ++p) {
        if (p > 0) printer.newPage();
        // Text positions name the top of the character cell.
        painter.drawText(page.left, h + fm.ascent(), header);
        painter.setPen(rule);
        painter.drawLine(page.left, 2 * h + h / 2, page.right, 2 * h + h / 2);
        int y = page.top;
        for (int i = p * perPage; i < std::min<int>((p + 1) * perPage, static_cast<int>(lines.size())); ++i) {
            painter.drawText(page.left, y + fm.ascent(), lines[i]);
            y += h;
        }
        // The number starts at the middle of the text width, two line heights below the text area.
        painter.drawText((page.left + page.right) / 2, 2 * h + page.bottom + fm.ascent(),
                         QString::fromStdString(FormatString("%d", p + 1)));
    }
    painter.end();
    return pages;
}
