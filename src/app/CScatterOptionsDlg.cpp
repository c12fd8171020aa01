/*
 * Edits the document's options for scatter graphs and keeps most of them in the settings for later
 * data sets. OnScatterOptions copies the graph template and title into the dialog's members,
 * DoModal fills the controls from them, and accept() checks the entries and reads them back. Only
 * after OK are the members copied to the document, stored, and the views updated. Grid increments
 * travel through the dialog as list rows, two less than their value. Loading tests stored numbers
 * against the dialog's own ranges before they reach the starting template.
 */
#include "app/CScatterOptionsDlg.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "app/ModalDialog.h"
#include "app/QtEditControl.h"
#include "data/DataTable.h"
#include "doc/KeloDoc.h"
#include "graph/GraphPage.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

QComboBox* DropDown(uint16_t id, const char* role, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(role));
    list->setProperty("controlId", id);
    return list;
}

} // namespace

CScatterOptionsDlg::CScatterOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Scatter Graph Options"));
    setObjectName(QStringLiteral("scatterOptionsDialog"));
    setProperty("controlId", int(IDD));

    m_pTitle = new QLineEdit(this);
    m_pTitle->setObjectName(QStringLiteral("title"));
    m_pTitle->setProperty("controlId", int(IDC_TITLE));
    m_pTitle->setMaxLength(kMaxTitle);
    m_pXInc = DropDown(IDC_X_INCREMENTS, "xIncrements", this);
    m_pYInc = DropDown(IDC_Y_INCREMENTS, "yIncrements", this);
    m_pPointSize = DropDown(IDC_POINT_SIZE, "pointSize", this);
    // The row number itself is stored as nPointSize, so the order is fixed: 0 is Small and 1 is
    // Large.
    m_pPointSize->addItem(QStringLiteral("Small"));
    m_pPointSize->addItem(QStringLiteral("Large"));
    m_pGrid = new QCheckBox(QStringLiteral("Add Graph Grid"), this);
    m_pGrid->setObjectName(QStringLiteral("grid"));
    m_pGrid->setProperty("controlId", int(IDC_GRID));
    m_pBandLevel = new QLineEdit(this);
    m_pBandLevel->setObjectName(QStringLiteral("bandLevel"));
    m_pBandLevel->setProperty("controlId", int(IDC_BAND_LEVEL));
    m_pBandSigma = new QLineEdit(this);
    m_pBandSigma->setObjectName(QStringLiteral("bandSigma"));
    m_pBandSigma->setProperty("controlId", int(IDC_BAND_SIGMA));
    m_pBandSigma->setPlaceholderText(QStringLiteral("none"));
    m_pBandSigma->setToolTip(
        QStringLiteral("A weighted fit's prediction band is drawn only for new points of this sigma of Y"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Graph Title:"), m_pTitle);
    form->addRow(QStringLiteral("X Grid Increments:"), m_pXInc);
    form->addRow(QStringLiteral("Y Grid Increments:"), m_pYInc);
    form->addRow(QStringLiteral("Point Size:"), m_pPointSize);
    form->addRow(m_pGrid);
    form->addRow(QStringLiteral("Band Confidence Level (%):"), m_pBandLevel);
    form->addRow(QStringLiteral("Prediction Band Sigma (weighted fits):"), m_pBandSigma);

    auto* buttons = new QDialogButtonBox(this);
    m_pOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pOk->setObjectName(QStringLiteral("ok"));
    m_pOk->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CScatterOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    m_pBandLevelControl = new CQtEditControl(m_pBandLevel);
    m_pBandLevelControl->m_onChange = [this] { OnBandLevelChanged(); };
    SetCurrentDataTable(this, ScatterOptionsTable());
}

CScatterOptionsDlg::~CScatterOptionsDlg()
{
    ReleaseCurrentDataTable(this);
}

IEditControl* CScatterOptionsDlg::GetEditControl(uint16_t id)
{
    // The band sigma gets no edit control here: it may be left empty, and ReadBandSigma reads it
    // apart from the numeric exchange.
    return id == IDC_BAND_LEVEL ? m_pBandLevelControl : nullptr;
}

void CScatterOptionsDlg::OnBandLevelChanged()
{
    if (!m_bChecking)
        return;
    CNumberField field(IDC_BAND_LEVEL);
    CheckAsTyped(field);
}

// The members must be set before this call, since OnInitDialog copies them into the controls
// before the dialog runs.
int CScatterOptionsDlg::DoModal()
{
    OnInitDialog();
    return RunModalDialog(*this);
}

void CScatterOptionsDlg::OnInitDialog()
{
    m_pPointSize->setCurrentIndex(m_nPointSizeIndex);
    // Each DoModal comes through here, so the lists are emptied first; otherwise a second run
    // would offer 2 to 10 twice.
    m_pXInc->clear();
    m_pYInc->clear();
    for (int n = 2; n <= 10; ++n) {
        m_pXInc->addItem(QString::asprintf("%d", n));
        m_pYInc->addItem(QString::asprintf("%d", n));
    }
    // Row n - 2 holds increment n, so index 3 selects 5. This must follow the loop, as the rows
    // have to exist to be selected.
    m_pXInc->setCurrentIndex(m_nXIncIndex);
    m_pYInc->setCurrentIndex(m_nYIncIndex);
    // An existing title is kept exactly as it is edited.
    if (!m_strTitle.empty())
        m_bAddSeparator = false;
    // Off while the program fills the field, so that OnBandLevelChanged does not check that text
    // as if it were typed.
    m_bChecking = false;
    DoDataExchange(false);
    RecordInitialLengths(this, ScatterOptionsTable());
    m_bChecking = true;
}

// Copies controls to members when save is true, and members to controls otherwise. The band level
// goes first, so a refusal leaves the members read after it unchanged. The band sigma is only
// shown here; ReadBandSigma reads it back.
bool CScatterOptionsDlg::DoDataExchange(bool save)
{
    CDataExchange dx(*this, save);
    if (!DDX_Number(dx, IDC_BAND_LEVEL, m_dBandLevel))
        return false;
    if (save) {
        m_strTitle = m_pTitle->text().toStdString();
        m_nXIncIndex = m_pXInc->currentIndex();
        m_nYIncIndex = m_pYInc->currentIndex();
        m_nPointSizeIndex = m_pPointSize->currentIndex();
        m_bGrid = m_pGrid->isChecked();
    } else {
        // The separator can take a stored title past what typing allows; it
        // is shown whole, so OK without an edit keeps it.
        const QString title = QString::fromStdString(m_strTitle);
        // The limit is raised before setText, which would cut the title to it. A 30-character
        // title stored with " - " has 33 characters, so the limit becomes 33; a 10-character title
        // keeps 30.
        m_pTitle->setMaxLength(std::max<int>(kMaxTitle, int(title.size())));
        // setText also clears the field's modified flag, by which accept() tells an edited title
        // from a stored one.
        m_pTitle->setText(title);
        m_pXInc->setCurrentIndex(m_nXIncIndex);
        m_pYInc->setCurrentIndex(m_nYIncIndex);
        m_pPointSize->setCurrentIndex(m_nPointSizeIndex);
        m_pGrid->setChecked(m_bGrid);
        m_pBandSigma->setText(m_dBandSigma > 0 ? QString::number(m_dBandSigma, 'g', 15) : QString());
    }
    return true;
}

bool CScatterOptionsDlg::ReadBandSigma()
{
    const std::string text = m_pBandSigma->text().trimmed().toStdString();
    double sigma = 0;
    // The whole text must parse, so "2.5x" is refused. Writing !(sigma > 0) also turns away NaN,
    // which a test for sigma <= 0 would let through. Blank text skips these tests and becomes 0.
    if (!text.empty() && (ParseDouble(text, sigma) != text.size() || !(sigma > 0) || !std::isfinite(sigma))) {
        ShowText(IDS_WEIGHTS_POINT_SIGMA, LoadString(IDS_WEIGHTS_POINT_SIGMA));
        return false;
    }
    m_dBandSigma = text.empty() ? 0 : sigma;
    return true;
}

void CScatterOptionsDlg::accept()
{
    if (!DoDataExchange(true)) {
        m_pBandLevel->setFocus();
        m_pBandLevel->selectAll();
        return;
    }
    // By now the title and the other members are already taken from the controls. If the sigma is
    // refused and the user then cancels, the document is still unchanged, since OnScatterOptions
    // copies nothing without Accepted.
    if (!ReadBandSigma()) {
        m_pBandSigma->setFocus();
        m_pBandSigma->selectAll();
        return;
    }
    // The title runs on into the graph's own ("Run 2 - Data"); a stored
    // title left as it was is kept as it is.
    const bool typed = m_bAddSeparator || m_pTitle->isModified();
    // A new "Run 2" becomes "Run 2 - "; a title already ending that way gets no second separator,
    // and an empty one stays empty.
    if (!m_strTitle.empty() && typed && !m_strTitle.ends_with(" - "))
        m_strTitle += " - ";
    QDialog::accept();
}

namespace {

const char* const kScatterGroup = "Scatter Graph Options";

} // namespace

void LoadScatterOptions()
{
    QSettings settings;
    settings.beginGroup(kScatterGroup);
    // The template read here supplies the fallback for each setting below. The starting template
    // is set to null first, so that order must be kept.
    GraphDesc options = [] {
        SetStartingGraphTemplate(nullptr);
        return DefaultGraphTemplate();
    }();
    // Only values the dialog itself could have set are taken.
    const int point = settings.value("PointSize", options.nPointSize).toInt();
    const int xInc = settings.value("XIncrements", options.nXIncrements).toInt();
    const int yInc = settings.value("YIncrements", options.nYIncrements).toInt();
    const double level = settings.value("BandLevel", options.dBandLevel).toDouble();
    if (point == 0 || point == 1) options.nPointSize = int16_t(point);
    // The range matches the rows of the dialog's lists. A stored 12 is ignored and the default
    // stays; taken, it would ask for row 10, where the last row is 8.
    if (xInc >= 2 && xInc <= 10) options.nXIncrements = int16_t(xInc);
    if (yInc >= 2 && yInc <= 10) options.nYIncrements = int16_t(yInc);
    if (level >= 50 && level <= 99.99) options.dBandLevel = level;
    options.bGrid = settings.value("Grid", options.bGrid != 0).toBool() ? 1 : 0;
    SetStartingGraphTemplate(&options);
}

void StoreScatterOptions(const GraphDesc& options)
{
    QSettings settings;
    settings.beginGroup(kScatterGroup);
    settings.setValue("PointSize", int(options.nPointSize));
    settings.setValue("Grid", options.bGrid != 0);
    settings.setValue("XIncrements", int(options.nXIncrements));
    settings.setValue("YIncrements", int(options.nYIncrements));
    settings.setValue("BandLevel", options.dBandLevel);
    // Reading the settings back makes the stored values the starting template, under the same
    // range tests. QSettings objects in one process see each other's changes at once, so no sync
    // is needed. The band sigma is not among the stored keys.
    LoadScatterOptions();
}

void OnScatterOptions(CKeloDoc& doc, QWidget& parent)
{
    // A reference into the document, so the assignments after the dialog change its template
    // directly.
    GraphDesc& options = doc.m_graph.m_graphTemplate;
    CScatterOptionsDlg dialog(&parent);
    dialog.m_nPointSizeIndex = options.nPointSize;
    dialog.m_bGrid = options.bGrid != 0;
    dialog.m_strTitle = doc.m_graph.m_strGraphTitle;
    // Turns an increment into its list row: 5 opens as row 3, and adding 2 after OK gives 5 again.
    dialog.m_nXIncIndex = options.nXIncrements - 2;
    dialog.m_nYIncIndex = options.nYIncrements - 2;
    dialog.m_dBandLevel = options.dBandLevel;
    dialog.m_dBandSigma = options.dBandSigma;
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    options.nPointSize = int16_t(dialog.m_nPointSizeIndex);
    options.bGrid = dialog.m_bGrid ? 1 : 0;
    doc.m_graph.m_strGraphTitle = dialog.m_strTitle;
    options.nXIncrements = int16_t(dialog.m_nXIncIndex + 2);
    options.nYIncrements = int16_t(dialog.m_nYIncIndex + 2);
    options.dBandLevel = dialog.m_dBandLevel;
    // The sigma belongs to this document's data: it is not kept for others.
    options.dBandSigma = dialog.m_dBandSigma;
    StoreScatterOptions(options);
    doc.UpdateAllViews(nullptr);
}
