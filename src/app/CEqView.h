// The Build Equation window: a form on which the user builds a multiple
// regression equation slot by slot (y, the intercept x0 and the terms x1 to
// x9), fits it and records its reports. It edits its own equation model; a
// successful Calculate copies the model and the fit into the document.
#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QScrollArea>

#include "app/AppView.h"
#include "app/RegressionControlIds.h"
#include "session/Session.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CEqView : public QScrollArea, public CAppView {
    Q_OBJECT
public:
    explicit CEqView(CKeloDoc& doc);
    ~CEqView() override;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate(CViewBase* sender, long hint) override;

    const EquationModel& Model() const { return m_model; }
    // The form itself, inside the scrolling window.
    QWidget* Form() const { return m_pForm; }
    const QImage& Picture() const { return m_picture; }
    const QRect& PictureRect() const { return m_pictureRect; }
    // Paints the picture into the form's picture area.
    void DrawPicture(QPainter& painter) const;

    // The size of the form in the font `font`: the scrolling window shows it
    // whole when it has this much room.
    static QSize FormSize(const QFont& font);

    // The background of the form, its buttons and static texts.
    static QColor BackgroundColour() { return QColor(192, 192, 192); }

public slots:
    // A click on the slot radio button with control id `id`.
    void OnSlotClicked(int id);
    void OnVariableSelected(int index);
    void OnTransformSelected(int index);
    void OnCalculate();
    void OnRecord();
    void OnClearEquation();
    void OnDefaultData();
    void OnClose();

private:
    void CreateControls();
    void ApplyColours();
    void SelectSlotY();
    void EnableSlotButtons();
    void FillVariableList();
    void FillTransformList();
    void ClearSlotFields(int first);
    void ShowRenamedVariables();
    void ClearResults();
    // The equation of the form last closed, slot by slot, as far as this
    // data set has its columns.
    void RestoreTerms();
    void KeepTerms();

    CKeloDoc* m_pDoc;
    bool m_bInitialized = false;
    bool m_bRestoring = false;
    EquationModel m_model;
    // The variable names the slot fields and the lists were made from.
    std::vector<std::string> m_shownNames;
    QImage m_picture;
    QRect m_pictureRect;
    QWidget* m_pForm = nullptr;
    class CWeightsChoice* m_pWeights = nullptr;
    QWidget* m_pPicturePlaceholder = nullptr;
    QRadioButton* m_pRadios[RegIds::kSlotCount] = {};
    QLineEdit* m_pVariableFields[RegIds::kSlotCount] = {};
    QLineEdit* m_pTransformFields[RegIds::kSlotCount] = {};
    QComboBox* m_pVariableChoice = nullptr;
    QComboBox* m_pTransformChoice = nullptr;
    QLineEdit* m_pStdError = nullptr;
    QLineEdit* m_pRSquare = nullptr;
    QPushButton* m_pRecord = nullptr;
};
