/*
 * Turns template units into pixels from the font's measurements and finds controls again by the id
 * stored in a property on them.
 */
#include "app/RegDlgLayout.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>

CDialogUnits::CDialogUnits(const QFont& font)
{
    // The average width over the alphabet, rounded as the window system does.
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds half the width per letter pair: 390 pixels give 15, then 16 / 2 = 8 for an average of
    // 7.5.
    m_nBaseX = (width / 26 + 1) / 2;
    m_nBaseY = metrics.height();
    // A base of zero would shrink every control to nothing.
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

QWidget* FindControl(QWidget* root, int id)
{
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QVariant value = child->property(kControlIdProperty);
        // An untagged widget's value converts to 0, so without the validity test a search for id 0
        // would return it.
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}
