// Driving the regression dialogs through their widgets, as a user would:
// the steps the dialog, command and end-to-end tests share.
#pragma once

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/CPointEstDlg.h"
#include "app/CSimpleRegDlg.h"
#include "app/RegDlgLayout.h"
#include "app/RegressionControlIds.h"

// Runs `action` on the modal dialog of type T once it is open.
template <class T>
void WhenModal(std::function<void(T&)> action)
{
    QTimer::singleShot(0, [action] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "the expected modal dialog is not open");
        action(*dialog);
    });
}

inline void Press(QWidget* root, int id)
{
    auto* button = FindControlAs<QAbstractButton>(root, id);
    QVERIFY(button);
    button->click();
}

// The text of an edit or a static.
inline QString Text(QWidget* root, int id)
{
    if (auto* edit = FindControlAs<QLineEdit>(root, id))
        return edit->text();
    if (auto* label = FindControlAs<QLabel>(root, id))
        return label->text();
    return QStringLiteral("<no control %1>").arg(id);
}

inline bool RecordEnabled(QWidget* root)
{
    return FindControlAs<QPushButton>(root, RegIds::kIdOk)->isEnabled();
}

// Selects variable `row` of the list and clicks X (Y).
inline void Choose(CSimpleRegDlg& dlg, int row, int checkId)
{
    FindControlAs<QListWidget>(&dlg, RegIds::kIdVariableList)->setCurrentRow(row);
    Press(&dlg, checkId);
}

// Picks equation `form` in the list, as the user does.
inline void ChooseForm(CSimpleRegDlg& dlg, int form)
{
    auto* forms = FindControlAs<QComboBox>(&dlg, RegIds::kIdFormList);
    forms->setCurrentIndex(form);
    emit forms->activated(form);
}

// X = the first variable, Y = the second, and `form` calculated.
inline void FitFirstTwo(CSimpleRegDlg& dlg, int form)
{
    Choose(dlg, 0, RegIds::kIdXCheck);
    Choose(dlg, 1, RegIds::kIdYCheck);
    ChooseForm(dlg, form);
    Press(&dlg, RegIds::kIdCalculate);
}

// Leaves the fit of `form` (first variable on the second) in `doc`, as a
// dialog run that ends after Calculate; true when Record became available.
inline bool FitSimple(CKeloDoc& doc, int form)
{
    CSimpleRegDlg dlg(doc);
    dlg.OnInitDialog();
    FitFirstTwo(dlg, form);
    return RecordEnabled(&dlg);
}

// Types `values` (one per line) and presses Calculate.
inline void Estimate(CPointEstDlg& dlg, const QString& values)
{
    FindControlAs<QPlainTextEdit>(&dlg, RegIds::kIdValues)->setPlainText(values);
    Press(&dlg, RegIds::kIdCalculate);
}
