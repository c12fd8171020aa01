// "Forms on the Scale of Y", opened from Simple Linear Regression: every
// form of Y on X with the R^2 and standard error of its linearized fit (what
// Best R^2 and Best Std Err compare, on a scale that differs from form to
// form) beside the same two figures of the form's own equation on the scale
// of Y, or why the form failed. The table tarvo-cli's `simple --best` prints.
// A form chosen here becomes the dialog's current form.
#pragma once

#include <vector>

#include <QDialog>

#include "session/Session.h"

class QTableWidget;

class CFormsOnYScaleDlg : public QDialog {
    Q_OBJECT
public:
    // `weightsNote`: how the forms were weighted, under the first note;
    // empty when they were not.
    CFormsOnYScaleDlg(const std::vector<FormOnYScale>& rows, QWidget* parent = nullptr,
                      const std::string& weightsNote = {});

    // The form of the row chosen with Choose (or a double click), -1 when none.
    int ChosenForm() const { return m_nChosen; }

public slots:
    void OnChoose();

private:
    QTableWidget* m_pTable;
    std::vector<FormOnYScale> m_rows;
    int m_nChosen = -1;
};
