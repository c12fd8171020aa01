#include "app/CEqView.h"

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "app/AppHost.h"
#include "app/CReportSelectDlg.h"
#include "app/CWeightsChoice.h"
#include "app/CommandGuard.h"
#include "app/RememberedChoices.h"
#include "app/EquationPicture.h"
#include "app/RegDlgLayout.h"
#include "app/RegReports.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"

using namespace RegIds;

namespace {

// Template 106 in dialog units.
constexpr int kFormWidth = 507;
constexpr int kFormHeight = 199;
constexpr int kYColumn = 42;
constexpr int kFirstXColumn = 95;
constexpr int kColumnPitch = 41;
constexpr int kVariableRow = 11;
constexpr int kTransformRow = 53;
constexpr int kRadioRow = 75;

// The slot fields are narrow: show a long name from its start, and whole
// as the field's tip.
void SetField(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->setCursorPosition(0);
    field->setToolTip(text);
}

int ColumnOf(int slot)
{
    return slot == 0 ? kYColumn : kFirstXColumn + kColumnPitch * (slot - 1);
}

// The form panel: paints the equation picture under its controls, and
// takes Return where a control leaves it (a slot button, a closed list) as
// Calculate, the form's default.
class CEqFormPanel : public QWidget {
public:
    CEqFormPanel(CEqView& view, QWidget* parent) : QWidget(parent), m_view(view) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_view.DrawPicture(painter);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            !(event->modifiers() & ~Qt::KeypadModifier)) {
            event->accept();
            m_view.OnCalculate();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    CEqView& m_view;
};

} // namespace

CEqView::CEqView(CKeloDoc& doc) : m_pDoc(&doc)
{
    setObjectName(QStringLiteral("CEqView"));
    setWidgetResizable(false);
    m_pForm = new CEqFormPanel(*this, this);
    m_pForm->setObjectName(QStringLiteral("equationForm"));
    CreateControls();
    setWidget(m_pForm);
    ApplyColours();
}

CEqView::~CEqView()
{
    m_model.Clear();
    // The fit goes with the form, unless the document itself is going (its
    // windows are then removed after it).
    if (m_pDoc && (!HostRunning() || HostDocument() == m_pDoc)) {
        CSession(*m_pDoc).DropLinearFit();
        // The graphs drop the fitted curve and the derived variables.
        m_pDoc->UpdateAllViews(this);
    }
}

QSize CEqView::FormSize(const QFont& font)
{
    return CDialogUnits(font).Size(kFormWidth, kFormHeight);
}

void CEqView::CreateControls()
{
    const CDialogUnits du(font());
    m_pForm->setFixedSize(FormSize(font()));

    auto label = [&](const char* role, const char* text, int x, int y, int w, int h) {
        auto* control = PlaceControl<QLabel>(m_pForm, du, 0, role, x, y, w, h);
        control->setText(QString::fromLatin1(text));
        return control;
    };
    label("variableLabel", "Variable:", 2, kVariableRow + 2, 39, 9);
    label("equationLabel", "Equation:", 2, 34, 39, 9);
    label("transformLabel", "Transform:", 2, kTransformRow + 2, 39, 9);
    label("selectLabel", "Select:", 2, kRadioRow + 1, 39, 9);

    static const char* const kSlotTexts[kSlotCount] = {"y",  "x0", "x1", "x2", "x3", "x4",
                                                       "x5", "x6", "x7", "x8", "x9"};
    for (int s = 0; s < kSlotCount; ++s) {
        const int x = ColumnOf(s);
        m_pVariableFields[s] = PlaceControl<QLineEdit>(m_pForm, du, kSlotVariableIds[s],
                                                       "slotVariable", x, kVariableRow, 30, 13);
        m_pTransformFields[s] = PlaceControl<QLineEdit>(
            m_pForm, du, kSlotTransformIds[s], "slotTransform", x, kTransformRow, 30, 13);
        // The slots are set through the lists; their fields only echo them.
        MakeEchoField(m_pVariableFields[s]);
        MakeEchoField(m_pTransformFields[s]);
        // Text on the left of the button.
        m_pRadios[s] = PlaceControl<QRadioButton>(m_pForm, du, kSlotRadioIds[s], "slotRadio",
                                                  x + 3, kRadioRow, 24, 10);
        m_pRadios[s]->setText(QString::fromLatin1(kSlotTexts[s]));
        m_pRadios[s]->setLayoutDirection(Qt::RightToLeft);
        const int id = kSlotRadioIds[s];
        connect(m_pRadios[s], &QRadioButton::clicked, this, [this, id] { OnSlotClicked(id); });
    }
    m_pPicturePlaceholder = PlaceControl<QGroupBox>(m_pForm, du, kIdPictureGroup,
                                                    "pictureGroup", 50, 29, 443, 19);

    label("variableSelectionLabel", "Variable Selection", 42, 96, 96, 9);
    m_pVariableChoice = PlaceControl<QComboBox>(m_pForm, du, kIdVariableChoice,
                                                "variableChoice", 42, 106, 96, 14);
    m_pVariableChoice->setMaxVisibleItems(12);
    label("transformSelectionLabel", "Transform Selection", 150, 96, 80, 9);
    m_pTransformChoice = PlaceControl<QComboBox>(m_pForm, du, kIdTransformChoice,
                                                 "transformChoice", 150, 106, 72, 14);
    m_pTransformChoice->setMaxVisibleItems(13);

    auto* group = PlaceControl<QGroupBox>(m_pForm, du, 0, "resultsGroup", 236, 92, 180, 52);
    group->setTitle(QStringLiteral("Summary of Results"));
    group->lower();
    label("stdErrorLabel", "Standard Error of Estimate:", 242, 107, 112, 9);
    m_pStdError = PlaceControl<QLineEdit>(m_pForm, du, kIdStdError, "stdError", 358, 105, 52, 13);
    label("rSquareLabel", "Coef. of Determination - R^2:", 242, 125, 112, 9);
    m_pRSquare = PlaceControl<QLineEdit>(m_pForm, du, kIdRSquare, "rSquare", 358, 123, 52, 13);
    m_pStdError->setReadOnly(true);
    m_pRSquare->setReadOnly(true);

    auto button = [&](int id, const char* role, const char* text, int y) {
        auto* control = PlaceControl<QPushButton>(m_pForm, du, id, role, 430, y, 62, 14);
        control->setText(QString::fromLatin1(text));
        // Return presses the focused button.
        control->setAutoDefault(true);
        return control;
    };
    auto* calculate = button(kIdCalculate, "calculate", "Calculate", 94);
    calculate->setDefault(true);
    m_pRecord = button(kIdOk, "record", "Record", 112);
    auto* clear = button(kIdClearEquation, "clearEquation", "Clear Equation", 130);
    auto* defaults = button(kIdDefaultData, "defaultData", "Default Data", 148);
    auto* close = button(kIdCloseForm, "close", "Close", 166);
    // The weights of the fit, in the row under the lists.
    m_pWeights = new CWeightsChoice(m_pDoc->m_data.m_names, false, m_pForm);
    m_pWeights->setGeometry(du.Rect(2, 158, 226, 30));

    // Only the user's choices: refilling a list changes no slot.
    connect(m_pVariableChoice, &QComboBox::activated, this, &CEqView::OnVariableSelected);
    connect(m_pTransformChoice, &QComboBox::activated, this, &CEqView::OnTransformSelected);
    connect(calculate, &QPushButton::clicked, this, &CEqView::OnCalculate);
    connect(m_pRecord, &QPushButton::clicked, this, &CEqView::OnRecord);
    connect(clear, &QPushButton::clicked, this, &CEqView::OnClearEquation);
    connect(defaults, &QPushButton::clicked, this, &CEqView::OnDefaultData);
    connect(close, &QPushButton::clicked, this, &CEqView::OnClose);
}

void CEqView::ApplyColours()
{
    // The form's background (and so its static texts) and its buttons are
    // light gray; edits and lists keep their own colours.
    const QColor gray = BackgroundColour();
    // Grayed text must stay visible on the gray.
    const QColor grayed(128, 128, 128);
    for (QWidget* area : {static_cast<QWidget*>(this), viewport(), m_pForm}) {
        QPalette palette = area->palette();
        palette.setColor(QPalette::Window, gray);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, grayed);
        area->setPalette(palette);
        area->setAutoFillBackground(true);
    }
    const QList<QAbstractButton*> buttons = m_pForm->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons) {
        QPalette palette = b->palette();
        palette.setColor(QPalette::Button, gray);
        palette.setColor(QPalette::Window, gray);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, grayed);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, grayed);
        b->setPalette(palette);
    }
}

void CEqView::OnInitialUpdate()
{
    SetFrameCaption(" - Build Equation");
    // Later calls only re-caption the window (after the data file is renamed).
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    if (m_pPicturePlaceholder) {
        m_pictureRect = m_pPicturePlaceholder->geometry();
        delete m_pPicturePlaceholder;
        m_pPicturePlaceholder = nullptr;
        m_picture = MakeEquationPicture(m_pictureRect.width());
    }
    m_pRecord->setEnabled(false);
    RestoreTerms();
    SelectSlotY();
    EnableSlotButtons();
    m_pForm->update();
}

void CEqView::RestoreTerms()
{
    const std::vector<std::string>& names = m_pDoc->m_data.m_names;
    const std::vector<RememberedSlot>& kept = RememberedChoices().equation;
    // Each slot as the user would fill it, in order; the first one this data
    // set cannot fill ends it, as a free slot ends an equation.
    m_bRestoring = true;
    for (int s = 0; s < kSlotCount && size_t(s) < kept.size(); ++s) {
        const RememberedSlot& slot = kept[size_t(s)];
        int code = slot.code;
        if (code == kVarUnset || s >= m_pDoc->m_data.m_nRows) break;
        if (!slot.name.empty()) {
            const auto found = std::find(names.begin(), names.end(), slot.name);
            if (found == names.end()) break;
            code = int(found - names.begin());
        }
        if (!m_model.SelectSlot(s)) break;
        const QSignalBlocker keep(m_pVariableChoice);
        FillVariableList();
        const int item = m_pVariableChoice->findData(code);
        if (item < 0) break;
        OnVariableSelected(item);
        if (slot.transform != kTransNone && slot.transform != 0)
            OnTransformSelected(m_pTransformChoice->findData(slot.transform));
    }
    m_model.SelectSlot(0);
    m_bRestoring = false;
}

void CEqView::EnableSlotButtons()
{
    // n rows allow at most n - 1 right-hand slots: y and x0 ... x(n-2).
    const int rows = m_pDoc->m_data.m_nRows;
    for (int s = 0; s < kSlotCount; ++s)
        m_pRadios[s]->setEnabled(s < rows);
}

void CEqView::OnUpdate(CViewBase*, long)
{
    // The data set may have been revised under the form, taking the fit
    // with it.
    EnableSlotButtons();
    ShowRenamedVariables();
    if (!CSession(*m_pDoc).HoldsLinearFit()) {
        m_pRecord->setEnabled(false);
        ClearResults();
    }
    m_pForm->update();
}

void CEqView::ShowRenamedVariables()
{
    // Revised data may name its columns differently: the slots show the
    // columns they will fit, and no list offers a name that has gone.
    const std::vector<std::string>& names = m_pDoc->m_data.m_names;
    if (names == m_shownNames)
        return;
    m_shownNames = names;
    for (int s = 0; s < kSlotCount; ++s) {
        const int code = m_model.variable[s];
        if (code < 0 || code >= kMaxEquationColumns)
            continue;
        if (size_t(code) < names.size()) {
            SetField(m_pVariableFields[s], QtText(names[size_t(code)]));
            continue;
        }
        // The column has gone: the slot is free again, on the screen too.
        m_model.variable[s] = kVarUnset;
        m_model.transform[s] = kTransNone;
        m_pVariableFields[s]->clear();
        m_pVariableFields[s]->setToolTip(QString());
        m_pTransformFields[s]->clear();
        m_pTransformFields[s]->setToolTip(QString());
    }
    if (m_model.SelectSlot(m_model.cursor)) {
        FillVariableList();
        FillTransformList();
    } else {
        m_pVariableChoice->clear();
        m_pTransformChoice->clear();
    }
}

void CEqView::DrawPicture(QPainter& painter) const
{
    if (m_picture.isNull() || m_pictureRect.isEmpty())
        return;
    painter.drawImage(m_pictureRect, m_picture);
}

void CEqView::SelectSlotY()
{
    for (QRadioButton* radio : m_pRadios) {
        if (radio->isChecked()) {
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
    }
    m_pRadios[0]->setChecked(true);
    m_pRadios[0]->setFocus();
    // As a posted click, so the lists are filled once the current command is done.
    QMetaObject::invokeMethod(
        this, [this] { OnSlotClicked(kSlotRadioIds[0]); }, Qt::QueuedConnection);
}

void CEqView::OnSlotClicked(int id)
{
    const int* found = std::find(std::begin(kSlotRadioIds), std::end(kSlotRadioIds), id);
    if (found == std::end(kSlotRadioIds)) {
        ShowMessage(IDS_BAD_RADIO_BUTTON, MsgIcon::Stop);
        return;
    }
    const int slot = int(found - std::begin(kSlotRadioIds));
    if (!m_model.SelectSlot(slot)) {
        m_pVariableChoice->clear();
        m_pTransformChoice->clear();
        return;
    }
    FillVariableList();
    FillTransformList();
    if (slot == 1) {
        const int constant = m_pVariableChoice->findData(int(kVarConstant));
        m_pVariableChoice->setCurrentIndex(constant);
        OnVariableSelected(constant);
    }
}

void CEqView::FillVariableList()
{
    m_shownNames = m_pDoc->m_data.m_names;
    m_pVariableChoice->clear();
    for (const ModelChoice& choice : m_model.VariableChoices(m_pDoc->m_data.m_names))
        m_pVariableChoice->addItem(QtText(choice.label), int(choice.code));
    // The list shows what the slot holds; a free slot shows nothing.
    const int16_t code = m_model.variable[m_model.cursor];
    m_pVariableChoice->setCurrentIndex(code == kVarUnset ? -1 : m_pVariableChoice->findData(int(code)));
}

void CEqView::FillTransformList()
{
    m_pTransformChoice->clear();
    for (const ModelChoice& choice : m_model.TransformChoices())
        m_pTransformChoice->addItem(QtText(choice.label), int(choice.code));
    // "(None)" is offered as 0 and stored as kTransNone.
    const int16_t code = m_model.transform[m_model.cursor];
    m_pTransformChoice->setCurrentIndex(
        m_model.variable[m_model.cursor] == kVarUnset
            ? -1
            : m_pTransformChoice->findData(int(code == kTransNone ? 0 : code)));
}

void CEqView::OnVariableSelected(int index)
{
    if (index < 0 || index >= m_pVariableChoice->count())
        return;
    const int16_t code = int16_t(m_pVariableChoice->itemData(index).toInt());
    const int slot = m_model.cursor;
    m_model.SetVariable(code);
    SetField(m_pVariableFields[slot],
             code == kVarUnset ? QString() : m_pVariableChoice->itemText(index));
    m_pTransformFields[slot]->clear();
    m_model.SetTransform(0);
    FillTransformList();
    KeepTerms();
}

void CEqView::OnTransformSelected(int index)
{
    if (index < 0 || index >= m_pTransformChoice->count())
        return;
    const int16_t code = int16_t(m_pTransformChoice->itemData(index).toInt());
    SetField(m_pTransformFields[m_model.cursor],
             code == 0 ? QString() : m_pTransformChoice->itemText(index));
    m_model.SetTransform(code);
    KeepTerms();
}

void CEqView::KeepTerms()
{
    // Kept as it is edited: when the window closes with its document the
    // data set may already be gone.
    if (!m_pDoc || m_bRestoring) return;
    std::vector<RememberedSlot>& kept = RememberedChoices().equation;
    kept.clear();
    const std::vector<std::string>& names = m_pDoc->m_data.m_names;
    for (int s = 0; s < kSlotCount; ++s) {
        RememberedSlot slot;
        slot.code = m_model.variable[s];
        slot.transform = m_model.transform[s];
        if (slot.code >= 0 && slot.code < kMaxEquationColumns) {
            if (size_t(slot.code) >= names.size()) break;
            slot.name = names[size_t(slot.code)];
        }
        kept.push_back(slot);
    }
}

void CEqView::ClearSlotFields(int first)
{
    for (int s = std::max(first, 0); s < kSlotCount; ++s) {
        m_pVariableFields[s]->clear();
        m_pTransformFields[s]->clear();
    }
}

void CEqView::ClearResults()
{
    m_pStdError->clear();
    m_pRSquare->clear();
}

void CEqView::OnCalculate()
{
    RunGuarded([&] {
        // A slot set after a free one is dropped, on the screen too.
        const int orphan = m_model.Finish();
        if (orphan >= 0) {
            ClearSlotFields(orphan);
            ClearResults();
        }
        LinearFitOptions options;
        options.weights = m_pWeights->Chosen();
        const Outcome<LinearFitFigures> fit = CSession(*m_pDoc).FitLinear(m_model, options);
        // Refused as a duplicate or as incomplete: the Record button and the
        // fit held stay as they were.
        if (fit.failure && fit.failure->refused) {
            ShowOutcome(fit);
            return;
        }
        // The earlier fit is gone: its figures must not stay on show beside
        // an equation that fails, nor in the graphs.
        m_pRecord->setEnabled(false);
        ClearResults();
        ShowOutcome(fit);
        if (fit.ok()) {
            m_pRecord->setEnabled(true);
            m_pStdError->setText(QtText(FormatString("%g", fit->stdError)));
            m_pRSquare->setText(QtText(FormatString("%g", fit->rSquare)));
        }
        m_pDoc->UpdateAllViews(nullptr);
    });
}

void CEqView::OnRecord()
{
    if (!CSession(*m_pDoc).HoldsLinearFit()) {
        m_pRecord->setEnabled(false);
        return;
    }
    // The full report choice, the correlation matrix included.
    CReportSelectDlg select(this);
    select.m_bSimpleMode = false;
    if (select.exec() != QDialog::Accepted)
        return;
    RunGuarded(
        [&] { RecordRegressionReports(*m_pDoc, select.m_outputFlags, select.m_dConfidence); });
}

void CEqView::OnClearEquation()
{
    m_model.Clear();
    ClearSlotFields(0);
    ClearResults();
    m_pRecord->setEnabled(false);
    KeepTerms();
    SelectSlotY();
}

void CEqView::OnDefaultData()
{
    const CDataSet& data = m_pDoc->m_data;
    if (data.m_nCols > 10) {
        ShowMessage(IDS_EQUATION_TOO_MANY_COLUMNS, MsgIcon::None);
        return;
    }
    const int k = std::min<int>(data.m_nCols, int(data.m_nRows) - 1);
    // The form opens only for two columns and three rows; nothing to lay out below that.
    if (k < 2)
        return;
    auto name = [&](int column) {
        return size_t(column) < data.m_names.size() ? QtText(data.m_names[size_t(column)])
                                                    : QString();
    };
    m_model.variable[0] = int16_t(k - 1);
    SetField(m_pVariableFields[0], name(k - 1));
    m_model.variable[1] = kVarConstant;
    m_pVariableFields[1]->setText(QStringLiteral("1"));
    for (int s = 2; s <= k; ++s) {
        m_model.variable[s] = int16_t(s - 2);
        SetField(m_pVariableFields[s], name(s - 2));
    }
    m_model.CountSlots();
    KeepTerms();
    SelectSlotY();
}

void CEqView::OnClose()
{
    // As the frame's own close, once this command is done.
    if (QMdiSubWindow* frame = Frame())
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}
