/*
 * Converts template units to pixels, sets how names and disabled texts look, and finds controls by
 * id. CDialogUnits measures a font once, and its inline methods then scale by the two stored base
 * sizes. Echo fields and name lists both take their tooltips from PlainToolTip. FindControl reads
 * back the property that PlaceControl sets.
 */
#include "app/RegDlgLayout.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTextDocument>
#include <QPalette>

CDialogUnits::CDialogUnits(const QFont& font)
{
    // The average width over the alphabet, rounded as the window system does.
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Integer steps: a total advance of 390 over the 52 letters gives 390 / 26 = 15, then (15 + 1)
    // / 2 = 8, so an average of 7.5 rounds up.
    m_nBaseX = (width / 26 + 1) / 2;
    m_nBaseY = metrics.height();
    if (m_nBaseX < 1)
        m_nBaseX = 1;
    if (m_nBaseY < 1)
        m_nBaseY = 1;
}

void ShowGrayedText(QWidget* dialog)
{
    QPalette palette = dialog->palette();
    const QColor grayed(128, 128, 128);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, grayed);
    dialog->setPalette(palette);
}

void MakeEchoField(QLineEdit* field)
{
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
}

QString PlainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) return text;
    // The paragraph tag makes Qt take the tip as rich text, so the escapes show as the original
    // characters; "pre" keeps runs of blanks.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void ShowName(QLineEdit* field, const QString& name)
{
    field->setText(name);
    // setText leaves the cursor at the end, which would scroll a long name to its tail.
    field->setCursorPosition(0);
    field->setToolTip(PlainToolTip(name));
}

void FitListToNames(QListWidget* list, int maxWidth)
{
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setToolTip(PlainToolTip(item->text()));
        widest = std::max(widest, metrics.horizontalAdvance(item->text()));
    }
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The item's own margins, the frame and a vertical scroll bar.
    const int chrome = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + 12;
    const int wanted = std::min(widest + chrome, maxWidth);
    // The minimum is only ever raised, so refilling the list with shorter names does not narrow
    // it.
    if (wanted > list->minimumWidth())
        list->setMinimumWidth(wanted);
}

QWidget* FindControl(QWidget* root, int id)
{
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QVariant value = child->property(kControlIdProperty);
        // An untagged widget gives an invalid variant whose toInt is 0; without isValid a search
        // for id 0 would match it. With a repeated id the first match wins.
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}
