/*
 * Fills a read-only table with one row for each form passed in and keeps the form number of the
 * row the user picks. The constructor builds everything in two passes over the rows: figures
 * first, then the reasons of the failed forms. The Choose button and a double click both go
 * through OnChoose, which sets m_nChosen and accepts. Table row r and m_rows[r] are the same
 * entry, so sorting or reordering the table would make OnChoose return the wrong form.
 */
#include "app/CFormsOnYScaleDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/RegDlgLayout.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

// The order must match the header labels set in the constructor. The span of a failed row is also
// counted from it.
enum Column { kForm, kEquation, kRSquare, kStdError, kYScaleRSquare, kYScaleStdError, kColumns };

// The item has no owner until setItem hands it to the table. Its flags leave out editing, so the
// text can be selected but not changed.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

// A figure as the table of `simple --best` prints it.
QTableWidgetItem* Figure(double value)
{
    return Cell(QtText(FormatString("%.8g", value)), Qt::AlignRight);
}

} // namespace

CFormsOnYScaleDlg::CFormsOnYScaleDlg(const std::vector<FormOnYScale>& rows, QWidget* parent,
                                     const std::string& weightsNote)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("CFormsOnYScaleDlg"));
    setWindowTitle(QStringLiteral("Forms on the Scale of Y"));

    auto* note = new QLabel(QStringLiteral(
        "R^2 and Std Err of each linearized fit are what Best R^2 and Best Std Err compare; "
        "the Y scale columns measure the form's own equation, with the same constants, "
        "against Y itself."), this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    if (!weightsNote.empty())
        note->setText(note->text() + QLatin1Char(' ') + QString::fromStdString(ValidUtf8(weightsNote)));

    m_pTable = new QTableWidget(int(rows.size()), kColumns, this);
    m_pTable->setObjectName(QStringLiteral("forms"));
    m_pTable->setHorizontalHeaderLabels({QStringLiteral("Form"), QStringLiteral("Equation"),
                                         QStringLiteral("R^2"), QStringLiteral("Std Err"),
                                         QStringLiteral("R^2 (Y scale)"), QStringLiteral("Std Err (Y scale)")});
    m_pTable->verticalHeader()->hide();
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // First pass: a failed form gets only its number and equation here, so its reason, which can
    // be long, has no part in the column widths measured after the loop.
    for (size_t r = 0; r < rows.size(); ++r) {
        const FormOnYScale& row = rows[r];
        const int line = int(r);
        m_pTable->setItem(line, kForm, Cell(QString::number(row.form), Qt::AlignRight));
        // row.form is used directly as an index, so it must lie within kSimpleFormTable; it need
        // not equal the table row r.
        m_pTable->setItem(line, kEquation, Cell(QString::fromLatin1(kSimpleFormTable[row.form].name), Qt::AlignLeft));
        if (!row.fitted)
            continue;
        m_pTable->setItem(line, kRSquare, Figure(row.rSquare));
        m_pTable->setItem(line, kStdError, Figure(row.stdError));
        // A form can be fitted and still have no figures on the scale of Y; a dash then fills
        // those two cells.
        if (row.onYScale) {
            m_pTable->setItem(line, kYScaleRSquare, Figure(row.yScaleRSquare));
            m_pTable->setItem(line, kYScaleStdError, Figure(row.yScaleStdError));
        } else {
            m_pTable->setItem(line, kYScaleRSquare, Cell(QStringLiteral("-"), Qt::AlignRight));
            m_pTable->setItem(line, kYScaleStdError, Cell(QStringLiteral("-"), Qt::AlignRight));
        }
    }
    m_pTable->resizeColumnsToContents();
    // Why a form failed runs across its figures' columns, which keep the
    // width their figures need.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].fitted)
            continue;
        m_pTable->setItem(int(r), kRSquare, Cell(QtText("failed: " + rows[r].reason), Qt::AlignLeft));
        // The span is one row high and 6 - 2 = 4 columns wide, from R^2 to the last column.
        m_pTable->setSpan(int(r), kRSquare, 1, kColumns - kRSquare);
        m_pTable->item(int(r), kRSquare)->setToolTip(QtText(rows[r].reason));
    }
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setWordWrap(true);
    // Row heights are measured last, once spans, widths and wrapping are settled, because the
    // minimum height below adds them up.
    m_pTable->resizeRowsToContents();

    auto* buttons = new QDialogButtonBox(this);
    auto* choose = buttons->addButton(QStringLiteral("&Choose Form"), QDialogButtonBox::AcceptRole);
    choose->setObjectName(QStringLiteral("choose"));
    choose->setDefault(true);
    auto* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    connect(choose, &QPushButton::clicked, this, &CFormsOnYScaleDlg::OnChoose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked cell's row and column are dropped: OnChoose reads the current row, which the
    // double click has already set.
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, [this] { OnChoose(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_pTable, 1);
    layout->addWidget(buttons);
    // Every column whole, and every row.
    const int frame = 2 * m_pTable->frameWidth();
    m_pTable->setMinimumSize(m_pTable->horizontalHeader()->length() + frame,
                             m_pTable->horizontalHeader()->height() + m_pTable->verticalHeader()->length() + frame);
    m_pTable->setFocus();
}

void CFormsOnYScaleDlg::OnChoose()
{
    // currentRow is -1 when no row is current, as in an empty table; the dialog then stays open
    // and m_nChosen keeps its -1.
    const int line = m_pTable->currentRow();
    if (line < 0 || size_t(line) >= m_rows.size())
        return;
    // Set before accept, so the form is in place once the dialog reports its result. A failed form
    // can be chosen too, as only the row number is tested.
    m_nChosen = m_rows[size_t(line)].form;
    accept();
}
