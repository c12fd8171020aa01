// The Weights choice of the fitting dialogs: None, a column as the sigma of
// Y, or a column as weights; the column; whether sigma is absolute; and for
// the fits on the scale of Y (nonlinear, refined, compared) the column of
// the sigma of x, for errors in x. What it asks for goes to the session as
// a Weighting; the session checks it.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "session/Session.h"

class QCheckBox;
class QComboBox;

class CWeightsChoice : public QWidget {
    Q_OBJECT
public:
    // The weights' entries in the kind list, in this order.
    enum Kind { kNone = 0, kSigma = 1, kWeight = 2 };

    // `names` the data set's columns; `sigmaX` offers the column of the
    // sigma of x.
    CWeightsChoice(const std::vector<std::string>& names, bool sigmaX, QWidget* parent = nullptr);

    Weighting Chosen() const;
    // The column of the sigma of x, -1 for none (or not offered).
    int SigmaXColumn() const;
    // The choices of a fit held, shown again.
    void Show(const Weighting& weighting, int sigmaXColumn = -1);

signals:
    void Changed();

private:
    void EnableControls();

    QComboBox* m_pKind = nullptr;
    QComboBox* m_pColumn = nullptr;
    QCheckBox* m_pAbsolute = nullptr;
    QComboBox* m_pSigmaX = nullptr;
};
