/*
 * Runs a modeless-agnostic dialog that predicts the dependent variable at typed values of the
 * independent ones, with a confidence and a prediction interval. The constructor only places
 * controls and wires signals; the first show, or a first Calculate, loads the session's inputs and
 * turns on the checks made while typing. Calculate reads the boxes into members, hands them with
 * those inputs to CSession::Estimate and shows the figures that come back. A successful estimate
 * is also kept apart in m_recorded, which is what Record writes to the document.
 */
#include "app/CPointEstDlg.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "app/CommandGuard.h"
#include "app/QtEditControl.h"
#include "app/RegDlgLayout.h"
#include "app/RegReports.h"
#include "app/RegressionControlIds.h"
#include "data/DataTable.h"
#include "data/TokenScanner.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"

using namespace RegIds;

namespace {

// Values are typed one per line.
constexpr uint16_t kValuesPerLine = 1;
// The most text the values box takes, as its data exchange reads it.
constexpr int kMaxValuesText = 32750;

// The number of each line of a values text, read as the entry checks read
// it: lines end at a CR and the byte after it is skipped.
std::vector<double> LineNumbers(const std::string& text)
{
    // Only the first token of each line counts, and a line with no token adds nothing, so the
    // result can be shorter than the number of lines: "1\r\n\r\n3" gives {1, 3}.
    std::vector<double> numbers;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t cr = text.find('\r', pos);
        // The view points into text without copying it, so text must outlive the loop; the last
        // line has no CR and runs to the end.
        const std::string_view line = std::string_view(text).substr(
            pos, cr == std::string::npos ? std::string::npos : cr - pos);
        // For "12\r\n7" the CR is at 2, so the next line starts at 4. With a lone CR at the end,
        // as in "5\r", cr + 2 would be 3 in a text of 2 characters; the cap keeps pos within the
        // text, as find and substr need.
        pos = cr == std::string::npos ? text.size() : std::min(cr + 2, text.size());
        CTokenScanner scanner(line);
        std::string_view token;
        if (scanner.NextToken(token))
            numbers.push_back(ConvertNumber(std::string(token)));
    }
    return numbers;
}

// Returns the label so that a caller can chain its alignment onto the placement.
QLabel* PlaceStatic(QWidget* parent, const CDialogUnits& du, int id, const char* role,
                    const char* text, int x, int y, int w, int h)
{
    auto* label = PlaceControl<QLabel>(parent, du, id, role, x, y, w, h);
    label->setText(QString::fromLatin1(text));
    return label;
}

} // namespace

CPointEstDlg::CPointEstDlg(CKeloDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("CPointEstDlg"));
    setWindowTitle(QStringLiteral("Point Estimate"));
    ShowGrayedText(this);
    // Positions passed to PlaceControl are in units built from this font; the name and mean rows
    // are placed again further down, in pixels.
    const CDialogUnits du(font());
    setFixedSize(du.Size(253, 226));

    PlaceStatic(this, du, 0, "confidenceLabel", "Confidence Level (%):", 6, 8, 76, 9);
    m_pConfidence = PlaceControl<QLineEdit>(this, du, kIdConfidence, "confidence",
                                            83, 6, 27, 13);
    PlaceStatic(this, du, 0, "pointSigmaLabel", "Sigma here:", 114, 8, 42, 9)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pPointSigma = PlaceControl<QLineEdit>(this, du, kIdPointSigma, "pointSigma", 158, 6, 30, 13);
    m_pPointSigma->setToolTip(QStringLiteral("A weighted fit's prediction interval needs the new point's sigma of Y"));

    auto* group = PlaceControl<QGroupBox>(this, du, 0, "valuesGroup", 6, 26, 182, 134);
    // The box is a sibling of the controls drawn inside its frame, not their parent, so it goes to
    // the bottom of the stacking order and cannot cover them.
    group->lower();
    PlaceStatic(this, du, 0, "variablesHeading",
                "Independent\nVariables\n----------------------", 17, 36, 55, 26)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    PlaceStatic(this, du, 0, "valuesHeading", "Enter all\nValues:\n------------",
                77, 36, 40, 26)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PlaceStatic(this, du, 0, "meansHeading", "Variable\n  Mean\n-----------", 123, 36, 53, 26);

    m_pValues = PlaceControl<QPlainTextEdit>(this, du, kIdValues, "values", 77, 68, 40, 84);
    // A wrapped line would take two rows and push the values after it out of step with their names
    // and means.
    m_pValues->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pValues->setTabChangesFocus(true);
    // Each name and mean stands beside its line of the values box.
    const int lineHeight = QFontMetrics(m_pValues->font()).lineSpacing();
    // Top of the first text line in the dialog's coordinates. With the box at y 110, a frame of 1
    // and a margin of 4 this is 115, and at a line height of 16 the row for i = 2 starts at 147.
    const int firstLine = m_pValues->y() + m_pValues->frameWidth() +
                          int(m_pValues->document()->documentMargin());
    for (int i = 0; i < kMaxIndependent; ++i) {
        // The y and height given here are provisional: the loop below keeps x and width and sets
        // the other two from the text lines.
        m_pNames[i] = PlaceControl<QLabel>(this, du, kNameStaticIds[i], "variableName",
                                           17, 70, 55, 8);
        m_pNames[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_pMeans[i] = PlaceControl<QLabel>(this, du, kMeanStaticIds[i], "variableMean",
                                           123, 70, 53, 8);
        for (QLabel* label : {m_pNames[i], m_pMeans[i]}) {
            label->setGeometry(label->x(), firstLine + i * lineHeight, label->width(),
                               lineHeight);
            // Names come from the data file: shown as typed, never as markup.
            label->setTextFormat(Qt::PlainText);
        }
    }

    m_pPredictedLabel = PlaceStatic(this, du, kIdPredictedLabel, "predictedLabel",
                                    "Predicted :", 10, 172, 90, 9);
    m_pPredictedLabel->setTextFormat(Qt::PlainText);
    m_pPredicted = PlaceControl<QLineEdit>(this, du, kIdPredicted, "predicted", 102, 170, 51, 13);
    PlaceStatic(this, du, kIdConfidenceLabel, "confidenceIntervalLabel", "Confidence Interval:",
                10, 188, 90, 9);
    m_pConfidenceInterval = PlaceControl<QLineEdit>(this, du, kIdConfidenceInterval,
                                                    "confidenceInterval", 102, 186, 86, 13);
    PlaceStatic(this, du, kIdPredictionLabel, "predictionIntervalLabel", "Prediction Interval:",
                10, 204, 90, 9);
    m_pPredictionInterval = PlaceControl<QLineEdit>(this, du, kIdPredictionInterval,
                                                    "predictionInterval", 102, 202, 86, 13);
    for (QLineEdit* edit : {m_pPredicted, m_pConfidenceInterval, m_pPredictionInterval})
        edit->setReadOnly(true);

    auto* calculate = PlaceControl<QPushButton>(this, du, kIdCalculate, "calculate",
                                                199, 29, 44, 14);
    calculate->setText(QStringLiteral("Calculate"));
    m_pRecord = PlaceControl<QPushButton>(this, du, kIdOk, "record", 199, 147, 44, 14);
    m_pRecord->setText(QStringLiteral("Record"));
    auto* cancel = PlaceControl<QPushButton>(this, du, kIdCancel, "cancel", 199, 88, 44, 14);
    cancel->setText(QStringLiteral("Cancel"));
    // Return presses the focused button, and Calculate from anywhere else.
    calculate->setDefault(true);

    m_pConfidenceControl = new CQtEditControl(m_pConfidence);
    m_pConfidenceControl->m_onChange = [this] { OnConfidenceChanged(); };
    m_pValuesControl = new CQtEditControl(m_pValues, kMaxValuesText);
    m_pValuesControl->m_onChange = [this] { OnValuesChanged(); };
    SetCurrentDataTable(this, PointEstimateTable());

    connect(calculate, &QPushButton::clicked, this, &CPointEstDlg::OnCalculate);
    connect(m_pRecord, &QPushButton::clicked, this, &CPointEstDlg::OnRecord);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CPointEstDlg::~CPointEstDlg()
{
    // Pairs with SetCurrentDataTable in the constructor.
    ReleaseCurrentDataTable(this);
}

// Only the confidence and values boxes have a wrapper; any other id gives nullptr. The sigma box
// is read straight from its QLineEdit.
IEditControl* CPointEstDlg::GetEditControl(uint16_t id)
{
    if (id == kIdConfidence)
        return m_pConfidenceControl;
    if (id == kIdValues)
        return m_pValuesControl;
    return nullptr;
}

void CPointEstDlg::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so the fields are filled by the time the dialog appears.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CPointEstDlg::OnInitDialog()
{
    // Qt sends a show event each time the dialog is shown again, and Calculate calls this too;
    // without the guard, either would put the confidence back to 95 and reload the inputs.
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    m_dConfidence = 95.0;
    m_bMultiValue = 1;
    // False moves the members out to the controls; OnCalculate passes true to read them back.
    CDataExchange dx(*this, false);
    DDX_Number(dx, kIdConfidence, m_dConfidence);
    DDX_NumberList(dx, kIdValues, m_strValues, m_nValues, kValuesPerLine);

    m_inputs = CSession(m_doc).BeginEstimate();
    m_state = m_inputs.state;
    // Names past kMaxIndependent have no label to go in. The means are read with the same index,
    // so there must be one for each name shown.
    for (size_t i = 0; i < m_inputs.names.size() && i < size_t(kMaxIndependent); ++i) {
        // A name longer than its place is cut there; its tooltip has it whole.
        m_pNames[i]->setText(QtText(m_inputs.names[i]));
        m_pNames[i]->setToolTip(PlainToolTip(QtText(m_inputs.names[i])));
        m_pMeans[i]->setText(QtText(FormatString("%.8g", m_inputs.means[i])));
    }
    m_pPredictedLabel->setText(QtText(FormatString("Predicted %s:", m_inputs.dependent.c_str())));
    m_pPredictedLabel->setToolTip(PlainToolTip(QtText(m_inputs.dependent)));
    // Only a weighted fit takes the new point's sigma.
    m_pPointSigma->setEnabled(CSession(m_doc).DescribeLinearFit().weights.IsWeighted());
    // Nothing can be recorded until an estimate has succeeded.
    m_pRecord->setEnabled(false);
    RecordInitialLengths(this, PointEstimateTable());
    // Set last, so that filling the boxes above does not set off the checks meant for typing.
    m_bChecking = true;
}

void CPointEstDlg::OnConfidenceChanged()
{
    if (!m_bChecking)
        return;
    CNumberField field(kIdConfidence);
    CheckAsTyped(field);
}

void CPointEstDlg::OnValuesChanged()
{
    if (!m_bChecking)
        return;
    CNumberListField field(kIdValues, kValuesPerLine);
    field.m_bAllowExponent = true;
    CheckCaretLineAsTyped(field);
}

void CPointEstDlg::OnCalculate()
{
    // Makes sure m_inputs and m_state are loaded even if this is called before the dialog is
    // shown.
    OnInitDialog();
    CDataExchange dx(*this, true);
    // Each input is checked in turn; the first that fails gets the focus, and the results shown
    // and m_recorded stay as they were.
    if (!DDX_Number(dx, kIdConfidence, m_dConfidence)) {
        m_pConfidence->setFocus();
        return;
    }
    if (!DDX_NumberList(dx, kIdValues, m_strValues, m_nValues, kValuesPerLine)) {
        m_pValues->setFocus();
        return;
    }
    if (m_nValues != m_state.count) {
        ShowMessage(IDS_WRONG_VALUE_COUNT, MsgIcon::Stop);
        m_pValues->setFocus();
        return;
    }
    // The values in the order typed, one per line.
    const std::vector<double> numbers = LineNumbers(m_strValues);
    std::vector<double> values(size_t(m_state.count));
    // A position with no number of its own takes the value held in m_state: with a count of 3 and
    // numbers {2, 5}, the third value is m_state.values[2].
    for (int i = 0; i < m_state.count; ++i)
        values[size_t(i)] = size_t(i) < numbers.size() ? numbers[size_t(i)] : m_state.values[i];

    PointWeight point;
    // A disabled or blank sigma box leaves point as constructed, with no sigma given.
    if (m_pPointSigma->isEnabled() && !m_pPointSigma->text().trimmed().isEmpty()) {
        bool ok = false;
        point = {WeightKind::Sigma, m_pPointSigma->text().trimmed().toDouble(&ok)};
        // Not a number: refused as a sigma not above 0 is.
        if (!ok) point.value = 0;
    }
    const Outcome<PointEstimateState> estimate = CSession(m_doc).Estimate(m_inputs, values, m_dConfidence, point);
    // Taken over even when the estimate stopped, so that ShowResults can show the part that was
    // reached.
    m_state = estimate.figures;
    // A stop shows its message, then what was reached before it; a note
    // follows the results.
    if (!estimate.ok())
        ShowOutcome(estimate);
    ShowResults();
    // A stopped estimate does not touch m_recorded, so Record keeps the last complete one.
    if (estimate.ok()) {
        m_recorded = m_state;
        m_pRecord->setEnabled(true);
        ShowMessages(estimate.messages);
    }
}

// The results the computation reached, in their order.
void CPointEstDlg::ShowResults()
{
    // nResults counts the figures reached, in a fixed order: at 2, the prediction and its
    // confidence interval are shown, and the last box gets the sigma hint if predictionNeedsWeight
    // is set.
    if (m_state.nResults >= 1)
        m_pPredicted->setText(QtText(FormatString("%.8g", m_state.predicted)));
    // As the report prints them: two half-lines where 1/Y's interval holds 0.
    if (m_state.nResults >= 2)
        m_pConfidenceInterval->setText(QtText(FormatScaledInterval(ConfidenceOf(m_state))));
    if (m_state.nResults >= 3)
        m_pPredictionInterval->setText(QtText(FormatScaledInterval(PredictionOf(m_state))));
    else if (m_state.predictionNeedsWeight)
        m_pPredictionInterval->setText(QStringLiteral("needs the point's sigma"));
}

void CPointEstDlg::OnRecord()
{
    // Uses m_recorded, not m_state, since a later stopped estimate may have left partial figures
    // in m_state.
    RunGuarded([&] { RecordPointEstimate(m_doc, m_recorded); });
}
