#include "app/ResultsPrinting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "app/KeloView.h"
#include "doc/KeloDoc.h"
#include "platform/Strings.h"
#include "report/ReportHeader.h"

ResultsPageLayout MakeResultsPageLayout(int px, int py, int charHeight, int externalLeading,
                                        int averageCharWidth)
{
    ResultsPageLayout page{};
    page.left = px / 8 + px / 2;
    page.right = page.left + 7 * px;
    page.top = 3 * py / 4;
    page.bottom = 10 * py;
    page.lineHeight = charHeight + externalLeading;
    page.headerWidth = averageCharWidth > 0 ? (page.right - page.left) / averageCharWidth : 0;
    return page;
}

std::vector<std::string> ResultsPrintLines(const std::string& text, int width)
{
    std::vector<std::string> lines;
    size_t limit = width > 0 ? static_cast<size_t>(width) : 1;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        bool last = end == std::string::npos;
        std::string raw = text.substr(start, last ? std::string::npos : end - start);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (last && raw.empty() && start > 0) break; // the text's final line end
        std::string line;
        for (char c : raw) {
            if (c == '\t') line.append(8 - line.size() % 8, ' ');
            else line += c;
        }
        while (line.size() > limit) {
            size_t cut = line.rfind(' ', limit);
            if (cut == std::string::npos || cut == 0) cut = limit;
            lines.push_back(line.substr(0, cut));
            size_t next = cut;
            while (next < line.size() && line[next] == ' ') ++next;
            line.erase(0, next);
        }
        lines.push_back(line);
        if (last) break;
        start = end + 1;
    }
    return lines;
}

namespace {

// Results bytes as the window shows them: UTF-8, or Latin-1 where they are
// not UTF-8.
QString DecodeLine(const std::string& line)
{
    const QByteArray bytes(line.data(), static_cast<qsizetype>(line.size()));
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(bytes);
    return text;
}

} // namespace

int PrintResultsText(CKeloDoc& doc, const std::string& text, QPrinter& printer)
{
    QPainter painter;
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
    const QString header = DecodeLine(doc.m_report.m_strReportHeader);

    const std::vector<std::string> lines = ResultsPrintLines(text, page.headerWidth);
    const int perPage = std::max(1, (page.bottom - page.top) / h);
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
            painter.drawText(page.left, y + fm.ascent(), DecodeLine(lines[static_cast<size_t>(i)]));
            y += h;
        }
        painter.drawText((page.left + page.right) / 2, 2 * h + page.bottom + fm.ascent(),
                         QString::fromStdString(FormatString("%d", p + 1)));
    }
    painter.end();
    return pages;
}
