/*
 * Turns an equation, held as parallel arrays of variable and transform codes, into the design
 * matrix and response a fit needs, and takes values on the transformed scale back to that of y.
 * Slot 0 is the response and the slots from 1 on are the terms, so slot s fills column s - 1 of X.
 * Edits go to the slot at the cursor and leave slotCount alone; SelectSlot and Finish recount it,
 * and BuildDesign relies on that count. A transform reports failure through transformFailed, which
 * is cleared before use and tested after each value.
 */
#include "stats/EquationModel.h"

#include <cmath>

#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "stats/MathHook.h"
#include "stats/ResponseScale.h"

// The position of a label is its transform code. Codes 1 to 7 are also positions in
// kTransformTable, so the labels and that table must keep the same order.
const char* const kYTransformLabels[4] = {"(None)", "sqrt(y)", "log(y)", "1/y"};
const char* const kXTransformLabels[8] = {"(None)", "sqrt(x)", "log(x)", "1/x",
                                          "1/x^2",  "yx",      "y/x",    "e^-x"};

std::string PowerLabel(int power)
{
    return FormatString("x^%i", power);
}

namespace {

// A transform that cannot take a value marks the model and gives x back; the
// caller stops at once.
double Fail(EquationModel& model, int id, double x)
{
    ShowMessage(id, MsgIcon::Stop);
    model.transformFailed = 1;
    return x;
}

// The math library's error value, an overflow or an undefined result.
bool Unsuitable(double r) { return r == kMathErrorValue || !std::isfinite(r); }

// Passes a usable r through; otherwise the model is marked as failed and the untransformed x comes
// back.
double Checked(EquationModel& model, double r, double x)
{
    return Unsuitable(r) ? Fail(model, IDS_TRANSFORM_UNSUITABLE, x) : r;
}

double TransformSqrt(EquationModel& m, double x, double) { return Checked(m, MathSqrt(x), x); }
double TransformLog(EquationModel& m, double x, double) { return Checked(m, MathLog(x), x); }

double TransformInverse(EquationModel& m, double x, double)
{
    // Zero is caught before dividing so that it gets the equation's message; a quotient that
    // overflows, as for x = 1e-310, gets the transform's message from Checked.
    if (x == 0) return Fail(m, IDS_EQUATION_UNSUITABLE, x);
    return Checked(m, 1 / x, x);
}

double TransformInverseSquare(EquationModel& m, double x, double)
{
    if (x == 0) return Fail(m, IDS_EQUATION_UNSUITABLE, x);
    // A tiny x passes the zero test yet can square to 0: 1e-200 gives 1 / 0, an infinity that
    // Checked turns into a failure.
    return Checked(m, 1 / (x * x), x);
}

double TransformTimesY(EquationModel& m, double x, double u) { return Checked(m, u * x, x); }

double TransformYOver(EquationModel& m, double x, double u)
{
    if (x == 0) return Fail(m, IDS_EQUATION_UNSUITABLE, x);
    return Checked(m, u / x, x);
}

double TransformExpNeg(EquationModel& m, double x, double)
{
    const double r = MathExp(-x);
    if (Unsuitable(r)) return Fail(m, IDS_TRANSFORM_UNSUITABLE, x);
    // e^-x of a large x underflows to 0, which the fit cannot use: the
    // command ends here.
    if (r == 0) AbortWithMessage(IDS_EQUATION_UNSUITABLE);
    return r;
}

double TransformPower(EquationModel& m, double x, double u) { return Checked(m, MathPow(x, u), x); }

using TransformFunction = double (*)(EquationModel&, double, double);

// Indexed by dispatch index; index 0 is never dispatched.
const TransformFunction kTransformTable[9] = {
    nullptr,          TransformSqrt,   TransformLog,    TransformInverse, TransformInverseSquare,
    TransformTimesY,  TransformYOver,  TransformExpNeg, TransformPower,
};

bool IsPlainColumn(int16_t code) { return code >= 0 && code <= kCodeBase; }

} // namespace

EquationModel::EquationModel()
{
    Clear();
}

// slotCount starts at 1 although no variable is set, so a cleared model has a response slot and no
// terms.
void EquationModel::Clear()
{
    cursor = 0;
    slotCount = 1;
    for (int s = 0; s < kModelSlots; ++s) {
        variable[s] = kVarUnset;
        transform[s] = kTransNone;
    }
    singleXColumn = kVarUnset;
    usesY = yTransformed = transformFailed = 0;
}

// Counts the unbroken run of set slots from slot 0. The first code below kVarConstant ends it,
// even if later slots are set.
void EquationModel::CountSlots()
{
    int count = 0;
    while (count < kModelSlots && variable[count] >= kVarConstant) ++count;
    slotCount = int16_t(count);
}

bool EquationModel::SelectSlot(int s)
{
    CountSlots();
    // s may equal slotCount, the first free slot, so the model grows without gaps. A refused slot
    // leaves the cursor where it was.
    if (s < 0 || s > slotCount || s >= kModelSlots) return false;
    cursor = int16_t(s);
    return true;
}

void EquationModel::SetVariable(int16_t code)
{
    variable[cursor] = code;
}

void EquationModel::SetTransform(int16_t code)
{
    // Code 0 is the "(None)" entry of the label tables. Storing it as kTransNone keeps one code
    // for an untransformed slot, which the comparisons in VariableChoices and FindDuplicate depend
    // on.
    transform[cursor] = code == 0 ? kTransNone : code;
}

// True for the negative codes, such as the constant, and for cross products, whose codes lie above
// kCodeBase.
bool EquationModel::SlotTakesNoTransform() const
{
    return variable[cursor] < 0 || variable[cursor] > kCodeBase;
}

std::vector<ModelChoice> EquationModel::VariableChoices(const std::vector<std::string>& names) const
{
    std::vector<ModelChoice> choices{{"(None)", kVarUnset}};
    // Slot 1 is offered nothing but the constant, so columns and cross products start at slot 2.
    if (cursor == 1) {
        choices.push_back({"1", kVarConstant});
        return choices;
    }
    // Columns from kMaxEquationColumns on would be taken for cross products.
    const int columns = std::min<int>(int(names.size()), kMaxEquationColumns);
    for (int c = 0; c < columns; ++c) {
        if (cursor != 0 && c == variable[0]) continue;
        choices.push_back({names[size_t(c)], int16_t(c)});
    }
    if (cursor == 0) return choices;
    for (int i = 1; i < slotCount; ++i) {
        for (int j = i + 1; j < slotCount; ++j) {
            if (i == cursor || j == cursor) continue;
            if (!IsPlainColumn(variable[i]) || !IsPlainColumn(variable[j])) continue;
            // BuildDesign multiplies the raw columns, so a product of transformed slots would
            // silently lose their transforms.
            if (transform[i] != kTransNone || transform[j] != kTransNone) continue;
            if (variable[i] == variable[j]) continue;
            // The code packs both slots as decimal digits: slots 2 and 3 give X1X2 and kCodeBase +
            // 12, which BuildDesign unpacks as 12 / 10 + 1 = 2 and 12 % 10 + 1 = 3.
            choices.push_back({FormatString("X%iX%i", i - 1, j - 1),
                               int16_t(kCodeBase + 10 * (i - 1) + (j - 1))});
        }
    }
    return choices;
}

std::vector<ModelChoice> EquationModel::TransformChoices() const
{
    std::vector<ModelChoice> choices;
    if (SlotTakesNoTransform()) return choices;
    if (cursor == 0) {
        for (int16_t k = 0; k < 4; ++k) choices.push_back({kYTransformLabels[k], k});
        return choices;
    }
    for (int16_t k = 0; k < 8; ++k) choices.push_back({kXTransformLabels[k], k});
    for (int16_t code = kTransPowerFirst; code <= kTransPowerLast; ++code)
        choices.push_back({PowerLabel(code - kCodeBase), code});
    return choices;
}

// Drops whatever stands after the first gap and returns the first slot dropped, or -1. With slots
// 0, 1, 2 and 4 set, the count is 3 and the result is 4.
int EquationModel::Finish()
{
    CountSlots();
    int orphan = -1;
    for (int s = slotCount; s < kModelSlots; ++s) {
        if (orphan < 0 && variable[s] != kVarUnset) orphan = s;
        variable[s] = kVarUnset;
        transform[s] = kTransNone;
    }
    singleXColumn = kVarUnset;
    // DistinctColumns scans all slots, not just the counted ones, so the tail has to be wiped
    // before this call.
    if (DistinctColumns() == 1) singleXColumn = variable[2];
    return orphan;
}

// Returns the later slot of a pair with equal variable and transform, or 0, which no term can
// have. The break leaves only the inner loop, so with several pairs the one whose first slot is
// highest decides.
int EquationModel::FindDuplicate() const
{
    int result = 0;
    for (int i = 1; i < slotCount; ++i) {
        for (int j = i + 1; j < slotCount; ++j) {
            if (variable[i] == variable[j] && transform[i] == transform[j]) {
                result = j;
                break;
            }
        }
    }
    return result;
}

// Lists the columns in order of first use. Cross products are skipped, since their codes name
// slots rather than columns.
int EquationModel::DistinctColumns(std::vector<int16_t>* columns) const
{
    std::vector<int16_t> found;
    for (int s = 1; s < kModelSlots; ++s) {
        const int16_t code = variable[s];
        if (!IsPlainColumn(code)) continue;
        bool seen = false;
        for (int16_t c : found) seen = seen || c == code;
        if (!seen) found.push_back(code);
    }
    if (columns) *columns = found;
    return int(found.size());
}

double EquationModel::ApplyTransform(int index, double x, double u)
{
    // Any other index leaves x as it is, which also keeps the null entry 0 from being called.
    if (index < 1 || index > kPowerDispatch) return x;
    return kTransformTable[index](*this, x, u);
}

namespace {

bool IsColumnOf(const Matrix& data, int code) { return code >= 0 && code < data.Cols(); }

// A model edited for one data set can outlive it (the data is reloaded while
// the Build Equation form stays open): every column the design reads must be
// there. The raw Y value is read only for the full design and for the terms
// that use it.
bool ReadsOnlyItsData(const Matrix& data, const EquationModel& model, bool xOnly, int p)
{
    bool readsY = !xOnly;
    for (int s = 1; s <= p; ++s) {
        const int16_t v = model.variable[s];
        const int16_t t = model.transform[s];
        // Tested before the constant is skipped, because a constant slot with one of these
        // transforms still reads Y.
        if (t == kTransTimesY || t == kTransYOver) readsY = true;
        if (v < 0) continue;
        if (v >= kCodeBase) {
            const int a = (v - kCodeBase) / 10, b = (v - kCodeBase) % 10;
            // The digits are checked before they index variable; a digit of 0 would point at slot
            // 1, the constant's place.
            if (a < 1 || b < 1 || a > 9 || !IsColumnOf(data, model.variable[a + 1]) ||
                !IsColumnOf(data, model.variable[b + 1]))
                return false;
        } else if (!IsColumnOf(data, v)) {
            return false;
        }
    }
    return !readsY || IsColumnOf(data, model.variable[0]);
}

} // namespace

// On false the caller must not use x and y: a missing column leaves them untouched, but a failed
// transform leaves them partly filled.
bool BuildDesign(const Matrix& data, EquationModel& model, bool xOnly, Matrix& x, Matrix& y)
{
    model.usesY = 0;
    model.yTransformed = 0;
    const int64_t n = data.Rows();
    const int p = model.slotCount - 1;
    if (p >= 1 && !ReadsOnlyItsData(data, model, xOnly, p)) {
        ShowMessage(IDS_EQUATION_COLUMN_MISSING, MsgIcon::Stop);
        return false;
    }
    x.Resize(n, int64_t(p < 0 ? 0 : p));
    if (!xOnly) y.Resize(n, 1);
    const int64_t yColumn = int64_t(model.variable[0]);
    for (int64_t i = 0; i < n; ++i) {
        for (int64_t j = 0; j < p; ++j) {
            const int s = j + 1;
            const int16_t v = model.variable[s];
            const int16_t t = model.transform[s];
            if (v < 0) {
                x(i, j) = 1;
            } else if (v >= kCodeBase) {
                const int k = v - kCodeBase;
                // The raw columns of the two slots, without their transforms.
                x(i, j) = data(i, int64_t(model.variable[k / 10 + 1])) *
                          data(i, int64_t(model.variable[k % 10 + 1]));
            } else {
                x(i, j) = data(i, v);
            }
            if (t < -1) continue;
            double u = 0;
            int index = t;
            if (t == kTransTimesY || t == kTransYOver) {
                // The raw Y from the data, not the transformed response in y.
                u = data(i, yColumn);
                model.usesY = 1;
            }
            if (t >= kCodeBase) {
                // For powers u carries the exponent: kCodeBase + 3 dispatches to TransformPower
                // with u = 3, giving x^3.
                u = t - kCodeBase;
                index = kPowerDispatch;
            }
            model.transformFailed = 0;
            x(i, j) = model.ApplyTransform(index, x(i, j), u);
            if (model.transformFailed) return false;
        }
        if (xOnly) continue;
        y(i, 0) = data(i, yColumn);
        if (model.transform[0] >= -1) {
            model.transformFailed = 0;
            y(i, 0) = model.ApplyTransform(model.transform[0], y(i, 0), 0);
            if (model.transformFailed) return false;
            model.yTransformed = 1;
        }
    }
    return true;
}

// Converts in place and stops at the first undefined value. The rows before it are then already on
// the scale of y and those after it are not, so a failed vector is unusable as a whole.
bool BackTransform(Matrix& vector, EquationModel& model)
{
    const int16_t code = model.transform[0];
    if (code <= 0) return true;
    const ResponseScale scale = ScaleOfTransform(code);
    model.transformFailed = 0;
    for (int64_t i = 0; i < vector.Rows(); ++i) {
        // The exponential goes through the math-error hook, which tells an
        // overflow itself before the transform's own message.
        const ScaledValue back = FromScale(scale, vector(i, 0), MathExp);
        if (!back.defined) {
            vector(i, 0) = kMathErrorValue;
            ShowMessage(IDS_TRANSFORM_UNSUITABLE, MsgIcon::Stop);
            model.transformFailed = 1;
            return false;
        }
        vector(i, 0) = back.y;
    }
    return true;
}

bool BackTransformValue(double& value, EquationModel& model)
{
    // Works on a 1 x 1 copy, so a failure leaves the caller's value unchanged instead of
    // overwriting it with kMathErrorValue.
    Matrix v(1, 1);
    v(0, 0) = value;
    if (!BackTransform(v, model)) return false;
    value = v(0, 0);
    return true;
}
