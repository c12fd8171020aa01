/*
 * Builds a two-row panel of combo boxes and a check box that says how a fit is weighted, and
 * translates between that state and a Weighting. The kind list drives the rest: its index decides
 * which controls are enabled and which of them Chosen and SigmaXColumn read. List positions carry
 * the meaning, so the lists must be filled in the order of the Kind values and of the names passed
 * in.
 */
#include "app/CWeightsChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "app/RegDlgLayout.h"
#include "app/RegressionControlIds.h"

using namespace RegIds;

namespace {

// Hands the control back with its own type, so that creating and tagging it take one expression.
template <class T>
T* Tagged(T* control, int id, const char* role)
{
    control->setObjectName(QString::fromLatin1(role));
    control->setProperty(kControlIdProperty, id);
    return control;
}

} // namespace

CWeightsChoice::CWeightsChoice(const std::vector<std::string>& names, bool sigmaX, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("weightsChoice"));
    m_pKind = Tagged(new QComboBox(this), kIdWeightsKind, "weightsKind");
    m_pKind->addItems({QStringLiteral("None"), QStringLiteral("Column as sigma of Y"),
                       QStringLiteral("Column as weight")});
    m_pColumn = Tagged(new QComboBox(this), kIdWeightsColumn, "weightsColumn");
    for (const std::string& name : names) m_pColumn->addItem(QtText(name));
    m_pAbsolute = Tagged(new QCheckBox(QStringLiteral("Sigma &absolute"), this), kIdWeightsAbsolute,
                         "weightsAbsolute");
    m_pAbsolute->setToolTip(QStringLiteral("Sigma in absolute units: the covariance is not rescaled by s^2, "
                                           "intervals use the normal quantile and the chi-square tests the fit"));
    // Two rows: what the weights are, then how sigma is taken.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    auto* kindLabel = new QLabel(QStringLiteral("&Weights:"), this);
    kindLabel->setBuddy(m_pKind);
    grid->addWidget(kindLabel, 0, 0);
    grid->addWidget(m_pKind, 0, 1);
    grid->addWidget(m_pColumn, 0, 2, 1, 2);
    grid->addWidget(m_pAbsolute, 1, 1);
    if (sigmaX) {
        m_pSigmaX = Tagged(new QComboBox(this), kIdSigmaXColumn, "sigmaXColumn");
        // This extra first entry shifts the columns by one: column 0 sits at index 1.
        m_pSigmaX->addItem(QStringLiteral("(none)"));
        for (const std::string& name : names) m_pSigmaX->addItem(QtText(name));
        m_pSigmaX->setToolTip(QStringLiteral("Errors in x by effective variance: "
                                             "w = 1/(sigma_y^2 + (f'(x) sigma_x)^2)"));
        auto* sigmaXLabel = new QLabel(QStringLiteral("Sigma of &X:"), this);
        sigmaXLabel->setBuddy(m_pSigmaX);
        sigmaXLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(sigmaXLabel, 1, 2);
        grid->addWidget(m_pSigmaX, 1, 3);
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    m_pKind->setCurrentIndex(kNone);
    EnableControls();
    // Connected after the lists are filled, so building the panel emits no Changed. The controls
    // are enabled before the signal, so listeners find them settled.
    connect(m_pKind, &QComboBox::currentIndexChanged, this, [this] {
        EnableControls();
        emit Changed();
    });
    connect(m_pColumn, &QComboBox::currentIndexChanged, this, &CWeightsChoice::Changed);
    connect(m_pAbsolute, &QCheckBox::toggled, this, &CWeightsChoice::Changed);
    if (m_pSigmaX) connect(m_pSigmaX, &QComboBox::currentIndexChanged, this, &CWeightsChoice::Changed);
}

void CWeightsChoice::EnableControls()
{
    const int kind = m_pKind->currentIndex();
    m_pColumn->setEnabled(kind != kNone);
    m_pAbsolute->setEnabled(kind != kNone);
    // Errors in x add to the sigma of Y.
    if (m_pSigmaX) m_pSigmaX->setEnabled(kind == kSigma);
}

Weighting CWeightsChoice::Chosen() const
{
    Weighting weighting;
    switch (m_pKind->currentIndex()) {
    case kSigma: weighting.kind = WeightKind::Sigma; break;
    case kWeight: weighting.kind = WeightKind::Weight; break;
    // An unweighted choice leaves the Weighting at its defaults, whatever the column and the check
    // box still show.
    default: return weighting;
    }
    weighting.column = m_pColumn->currentIndex();
    weighting.absolute = m_pAbsolute->isChecked();
    return weighting;
}

int CWeightsChoice::SigmaXColumn() const
{
    // A disabled list keeps its selection, so the kind is tested too; otherwise an earlier sigma
    // of x would be returned for a fit by weights.
    if (!m_pSigmaX || m_pKind->currentIndex() != kSigma) return -1;
    return m_pSigmaX->currentIndex() - 1;
}

void CWeightsChoice::Show(const Weighting& weighting, int sigmaXColumn)
{
    // Each setter that alters a control emits Changed, so one call can emit it several times, the
    // first while the old column is still selected.
    m_pKind->setCurrentIndex(weighting.kind == WeightKind::Sigma ? kSigma : weighting.kind == WeightKind::Weight ? kWeight : kNone);
    if (weighting.IsWeighted()) m_pColumn->setCurrentIndex(weighting.column);
    m_pAbsolute->setChecked(weighting.IsWeighted() && weighting.absolute);
    // -1 selects "(none)", column 2 selects index 3.
    if (m_pSigmaX) m_pSigmaX->setCurrentIndex(sigmaXColumn + 1);
    EnableControls();
}
