// The regression equation to be fitted: the dependent variable Y with an
// optional transform, the intercept slot and up to nine terms, each a data
// column with a transform or power, or the product of two other terms'
// columns. BuildDesign turns a model and the data into X and y.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/Matrix.h"

constexpr int kModelSlots = 11;       // slot 0 = Y, slot 1 = intercept, 2 ... 10 = terms
constexpr int kMaxIndependent = 10;   // most distinct columns a model can use

// Variable codes.
constexpr int16_t kVarUnset = -2;
constexpr int16_t kVarConstant = -1;
// Base of the cross-product codes (100 + 10a + b) and of the power codes (100 + k).
constexpr int16_t kCodeBase = 100;
// Data columns from this index on would read as cross-product codes, so they
// cannot be used in an equation.
constexpr int kMaxEquationColumns = 100;

// Transform codes. kTransNone is what "(None)" (offered as 0) is stored as.
constexpr int16_t kTransNone = -2;
enum : int16_t {
    kTransSqrt = 1,
    kTransLog = 2,
    kTransInverse = 3,
    kTransInverseSquare = 4,
    kTransTimesY = 5,
    kTransYOver = 6,
    kTransExpNeg = 7,
};
constexpr int16_t kTransPowerFirst = 102;  // x^2
constexpr int16_t kTransPowerLast = 106;   // x^6
// Dispatch index of the power transforms in the transform table.
constexpr int kPowerDispatch = 8;

// One entry of a choice list: what the user sees and the code it stands for.
struct ModelChoice {
    std::string label;
    int16_t code;
    bool operator==(const ModelChoice&) const = default;
};

// The label tables: Y transforms (4), X transforms (8) and the five powers.
extern const char* const kYTransformLabels[4];
extern const char* const kXTransformLabels[8];
// "x^%i" for 2 ... 6.
std::string PowerLabel(int power);

class EquationModel {
public:
    EquationModel();

    // Model editing.
    void Clear();
    void CountSlots();
    // False when s lies beyond the first free slot.
    bool SelectSlot(int s);
    void SetVariable(int16_t code);
    void SetTransform(int16_t code);
    bool SlotTakesNoTransform() const;
    std::vector<ModelChoice> VariableChoices(const std::vector<std::string>& names) const;
    std::vector<ModelChoice> TransformChoices() const;
    // Clears every slot from the first free one on; returns the first of them
    // that was set (an orphan), or -1.
    int Finish();
    // The later slot of a pair with equal variable and transform codes, or 0.
    int FindDuplicate() const;
    // The distinct plain data columns of slots 1 ... 10, in slot order.
    int DistinctColumns(std::vector<int16_t>* columns = nullptr) const;

    // Through the transform table; sets transformFailed on failure.
    double ApplyTransform(int index, double x, double u);
    // True when the dependent variable carries a transform.
    bool TransformsY() const { return transform[0] > 0; }

    int16_t cursor;
    int16_t variable[kModelSlots];
    int16_t slotCount;
    int16_t transform[kModelSlots];
    int16_t singleXColumn;
    int16_t usesY;
    int16_t yTransformed;
    int16_t transformFailed;
};

// X becomes n x (slotCount - 1); unless xOnly, y becomes n x 1. False when a
// transform cannot take a value (its messages shown), or when the model
// refers to a column the data does not have.
bool BuildDesign(const Matrix& data, EquationModel& model, bool xOnly, Matrix& x, Matrix& y);
// Column 0 of every row from the Y-transform scale to Y's own scale.
bool BackTransform(Matrix& vector, EquationModel& model);
// The same for one value: false, or true with value converted.
bool BackTransformValue(double& value, EquationModel& model);
