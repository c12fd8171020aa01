/*
 * Lets the user assign a column to X, pick the kind of histogram and the number of bars, and
 * copies the result to the document's graph page. OnGraphHistogram sets m_pRemembered before
 * DoModal, because OnInitDialog reads it to restore the last plot. While the dialog runs, m_nSel
 * is the list row last selected and m_nVar the row assigned to X; the two differ until X is
 * clicked. Only accept moves the widgets' state into the public result fields, so Choices and the
 * page assignments are meaningful after an accepted run.
 */
#include "app/CHistogramDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ControlIds.h"
#include "app/ModalDialog.h"
#include "app/ProgramCheckBox.h"
#include "app/RegDlgLayout.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

// OnInitDialog finds the default by its text and accept turns the text back into a number, so each
// item must be a plain integer and each value DefaultBars returns must be listed.
const char* const kBarItems[] = {"3", "5", "7", "9", "11", "14", "17", "23"};

template <typename Widget>
Widget* Tagged(Widget* widget, uint16_t id, const char* role)
{
    widget->setObjectName(QString::fromLatin1(role));
    widget->setProperty("controlId", id);
    return widget;
}

// The list's selected row, or -1. The current row is not used: a list that
// gets the focus makes its first row current without selecting it.
int SelectedRow(const QListWidget& list)
{
    const QList<QListWidgetItem*> items = list.selectedItems();
    return items.isEmpty() ? -1 : list.row(items.first());
}

} // namespace

CHistogramDlg::CHistogramDlg(CKeloDoc& doc, QWidget* parent) : QDialog(parent), m_pDoc(&doc)
{
    setWindowTitle(QStringLiteral("Histogram Variable Selection"));
    setObjectName(QStringLiteral("histogramDialog"));
    setProperty("controlId", int(IDD));

    m_pList = Tagged(new QListWidget(this), IDC_VARIABLES, "variables");
    m_pX = Tagged(new CProgramCheckBox(QStringLiteral(" X"), this), IDC_X, "x");
    m_pXName = Tagged(new QLineEdit(this), IDC_X_NAME, "xName");
    MakeEchoField(m_pXName);
    // The three kind buttons share the dialog as parent, so Qt makes them exclusive: checking one
    // unchecks the other two.
    m_pFrequency = Tagged(new QRadioButton(QStringLiteral("Frequency"), this), IDC_FREQUENCY,
                          "frequency");
    m_pRelative = Tagged(new QRadioButton(QStringLiteral("Relative Frequencies (%)"), this),
                         IDC_RELATIVE, "relative");
    m_pOgive = Tagged(new QRadioButton(QStringLiteral("Cumulative Frequencies (Ogive)"), this),
                      IDC_OGIVE, "ogive");
    m_pNormal = Tagged(new QCheckBox(QStringLiteral("Add Normal Curve to graph"), this), IDC_NORMAL,
                       "normal");
    m_pBars = Tagged(new QComboBox(this), IDC_BARS, "bars");
    for (const char* item : kBarItems)
        m_pBars->addItem(QString::fromLatin1(item));

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Variables"), this));
    left->addWidget(m_pList, 1);

    auto* xRow = new QHBoxLayout;
    xRow->addWidget(m_pX);
    xRow->addWidget(m_pXName, 1);
    auto* kinds = new QVBoxLayout;
    kinds->addWidget(m_pFrequency);
    kinds->addWidget(m_pRelative);
    kinds->addWidget(m_pOgive);
    kinds->addSpacing(6);
    kinds->addWidget(m_pNormal);
    auto* barsRow = new QHBoxLayout;
    barsRow->addWidget(m_pBars);
    barsRow->addWidget(new QLabel(QStringLiteral("Select number of bars on Histogram"), this), 1);

    auto* buttons = new QDialogButtonBox(this);
    m_pPlot = buttons->addButton(QStringLiteral("Plot"), QDialogButtonBox::AcceptRole);
    m_pPlot->setObjectName(QStringLiteral("plot"));
    m_pPlot->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CHistogramDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addLayout(xRow);
    right->addSpacing(8);
    right->addLayout(kinds);
    right->addSpacing(8);
    right->addLayout(barsRow);
    right->addStretch(1);
    right->addWidget(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);

    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // The box and the kinds are wired to clicked, which setChecked does not emit. OnXClicked can
    // therefore set the mark without calling itself.
    connect(m_pX, &QCheckBox::clicked, this, [this] { OnXClicked(); });
    connect(m_pFrequency, &QRadioButton::clicked, this, [this] { OnKindClicked(false); });
    connect(m_pRelative, &QRadioButton::clicked, this, [this] { OnKindClicked(false); });
    connect(m_pOgive, &QRadioButton::clicked, this, [this] { OnKindClicked(true); });
}

int CHistogramDlg::DoModal()
{
    OnInitDialog();
    return RunModalDialog(*this);
}

// Takes the first candidate whose power of two is above the row count. 100 rows are not below 8 or
// 32 but are below 128, so the answer is 7; exactly 128 rows go on to 9. From 16384 rows up no
// candidate fits and 17 is returned.
int CHistogramDlg::DefaultBars(int64_t rows)
{
    static const int kCandidates[] = {3, 5, 7, 9, 11, 14};
    for (int bars : kCandidates)
        if (rows < (int64_t(1) << bars))
            return bars;
    return 17;
}

void CHistogramDlg::OnInitDialog()
{
    m_pList->clear();
    for (const std::string& name : m_pDoc->m_data.m_names)
        m_pList->addItem(QString::fromStdString(name));
    FitListToNames(m_pList, kNamesListWidth * fontMetrics().averageCharWidth());
    // OnSelectionChanged never puts m_nSel back to -1, so it is reset here, after the list is
    // filled.
    m_nSel = m_nVar = -1;
    m_bNormal = m_bFrequency = m_bRelative = m_bOgive = false;
    m_pBars->setCurrentIndex(
        m_pBars->findText(QString::number(DefaultBars(m_pDoc->m_data.m_nRows))));
    m_pFrequency->setChecked(true);
    if (m_pRemembered && m_pRemembered->set) {
        const RememberedHistogram& h = *m_pRemembered;
        const QList<QListWidgetItem*> found = m_pList->findItems(QString::fromStdString(h.variable), Qt::MatchExactly);
        if (!found.isEmpty()) {
            // The remembered variable is assigned through the same path as a click on X, which
            // needs a row in m_nSel. Afterwards m_nSel goes back to -1, since no row of the list
            // is selected.
            m_nSel = m_pList->row(found.first());
            OnXClicked();
            m_nSel = -1;
        }
        // The order must match the codes Choices writes: 0 frequency, 1 relative, 2 ogive.
        // OnKindClicked is called by hand because setChecked emits no clicked signal.
        QRadioButton* kinds[] = {m_pFrequency, m_pRelative, m_pOgive};
        if (h.kind >= 0 && h.kind < 3) {
            kinds[h.kind]->setChecked(true);
            OnKindClicked(h.kind == 2);
        }
        m_pNormal->setChecked(h.normal);
        // A remembered count that is not in the box leaves the default taken from the row count.
        if (const int bars = m_pBars->findText(QString::number(h.bars)); bars >= 0) m_pBars->setCurrentIndex(bars);
    }
}

// The variable is kept by name, not by row, so that it can be looked up in a data set with other
// columns. Without a valid row the name is empty.
RememberedHistogram CHistogramDlg::Choices() const
{
    RememberedHistogram h;
    h.set = true;
    h.variable = m_nVar >= 0 && m_nVar < m_pList->count() ? m_pList->item(m_nVar)->text().toStdString() : "";
    h.kind = m_bOgive ? 2 : m_bRelative ? 1 : 0;
    h.normal = m_bNormal;
    h.bars = m_nBars;
    return h;
}

void CHistogramDlg::OnSelectionChanged()
{
    const int selection = SelectedRow(*m_pList);
    // An emptied selection is ignored: the row selected before it stays the one a click on X
    // assigns.
    if (selection >= 0)
        m_nSel = selection;
}

void CHistogramDlg::OnXClicked()
{
    if (m_nSel < 0)
        return;
    // The mark, the name shown and m_nVar change together here; accept relies on m_nVar alone to
    // tell whether X is assigned.
    if (m_pX->isChecked()) {
        m_pX->setChecked(false);
        m_pXName->clear();
        m_nVar = -1;
    } else {
        m_pX->setChecked(true);
        ShowName(m_pXName, m_pList->item(m_nSel)->text());
        m_nVar = m_nSel;
    }
}

void CHistogramDlg::OnKindClicked(bool ogive)
{
    // The ogive has no normal curve; the box keeps its mark.
    m_pNormal->setEnabled(!ogive);
}

void CHistogramDlg::accept()
{
    const bool kindChosen =
        m_pFrequency->isChecked() || m_pRelative->isChecked() || m_pOgive->isChecked();
    if (m_nVar < 0 || !kindChosen) {
        ShowMessage(IDS_GRAPH_DATA_INCOMPLETE, MsgIcon::Stop);
        return;
    }
    // The fields are filled before QDialog::accept, as the caller reads them once DoModal returns.
    // The normal mark is read even while its box is disabled for an ogive.
    m_bFrequency = m_pFrequency->isChecked();
    m_bRelative = m_pRelative->isChecked();
    m_bOgive = m_pOgive->isChecked();
    m_bNormal = m_pNormal->isChecked();
    m_nBars = m_pBars->currentText().toInt();
    QDialog::accept();
}

void OnGraphHistogram(CKeloDoc& doc, QWidget& parent)
{
    CHistogramDlg dialog(doc, &parent);
    RememberedHistogram& remembered = RememberedChoices().histogram;
    dialog.m_pRemembered = &remembered;
    if (dialog.DoModal() == QDialog::Accepted) {
        remembered = dialog.Choices();
        CGraphPage& page = doc.m_graph;
        page.m_bHistNormalCurve = dialog.m_bNormal;
        page.m_nHistVariable = int16_t(dialog.m_nVar);
        page.m_nHistBars = int16_t(dialog.m_nBars);
        page.m_bHistFrequency = dialog.m_bFrequency;
        page.m_bHistRelative = dialog.m_bRelative;
        page.m_bHistOgive = dialog.m_bOgive;
        page.m_nGraphsPerPage = 1;
        page.m_graphs[0].bBars = 1;
    }
    Services().SendFrameCommand(ID_VIEW_GRAPH);
    doc.UpdateAllViews(nullptr);
}
