// A check box that a click does not toggle: the dialog decides and sets
// its mark itself.
#pragma once

#include <QCheckBox>

class CProgramCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}
};
