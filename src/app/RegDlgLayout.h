// Placing controls at the dialog-unit positions of the regression templates.
// A dialog unit is a quarter of the dialog font's average character width
// horizontally and an eighth of its height vertically, so the templates keep
// their proportions whatever font the desktop gives.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLineEdit;
class QListWidget;

inline constexpr const char* kControlIdProperty = "controlId";

class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    int X(int units) const { return (units * m_nBaseX + 2) / 4; }
    int Y(int units) const { return (units * m_nBaseY + 4) / 8; }
    QRect Rect(int x, int y, int w, int h) const
    {
        return QRect(X(x), Y(y), X(w), Y(h));
    }
    QSize Size(int w, int h) const { return QSize(X(w), Y(h)); }

private:
    int m_nBaseX;
    int m_nBaseY;
};

// Creates a control of type T at the template position, tagged with its id
// (0 for controls the logic never addresses) and a role name for tests.
template <class T>
T* PlaceControl(QWidget* parent, const CDialogUnits& du, int id, const char* role,
                int x, int y, int w, int h)
{
    T* control = new T(parent);
    control->setObjectName(QString::fromLatin1(role));
    if (id != 0)
        control->setProperty(kControlIdProperty, id);
    control->setGeometry(du.Rect(x, y, w, h));
    return control;
}

// Grayed texts of `dialog` in a gray darker than its light-gray face, so a
// disabled button or label reads as disabled.
void ShowGrayedText(QWidget* dialog);

// A field that only echoes what the dialog chose (a variable's name):
// read-only and passed by Tab; a click still selects its text for copying.
void MakeEchoField(QLineEdit* field);
// A tooltip that shows `text` as it stands, even where it looks like markup
// ("<i>x</i>" as a variable's name).
QString PlainToolTip(const QString& text);
// Shows `name` in an echo field from its first character (a long name is
// cut at its end, never at its start), and whole in the field's tooltip.
void ShowName(QLineEdit* field, const QString& name);
// Each name of `list` whole: the list is made wide enough for its longest
// name, as far as `maxWidth` pixels, scrolls sideways beyond that, and
// every item carries its whole name as a tooltip.
void FitListToNames(QListWidget* list, int maxWidth);
// How wide a list of names grows, in average characters.
inline constexpr int kNamesListWidth = 40;

// The control of `root` tagged with `id`, or nullptr.
QWidget* FindControl(QWidget* root, int id);

template <class T>
T* FindControlAs(QWidget* root, int id)
{
    return qobject_cast<T*>(FindControl(root, id));
}

inline QString QtText(const std::string& text)
{
    return QString::fromStdString(text);
}
