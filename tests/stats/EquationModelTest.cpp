/*
 * Checks the slot-based model of a regression equation, from filling it in to building the design
 * matrices and undoing the transform of Y. Slot 0 holds Y, slot 1 the constant and slots 2 onward
 * the terms, so term Xk sits in slot k + 1. Most tests fill slots through Model, which ends with
 * Finish, then ask the model what it offers or hand it to BuildDesign with a small matrix. Where
 * messages matter, a recording service is put in scope before the call, so that the order and kind
 * of messages can be compared as well as the returned values and the transformFailed flag.
 */
#include "stats/EquationModel.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageExpect.h"
#include "platform/Abort.h"

namespace {

// The first row sets the column count, so there must be at least one row and no later row may be
// longer.
Matrix Rows(const std::vector<std::vector<double>>& rows)
{
    Matrix m(int64_t(rows.size()), int64_t(rows[0].size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < rows[i].size(); ++j) m(int64_t(i), int64_t(j)) = rows[i][j];
    return m;
}

// Fills slots 0 ... in order with (variable, transform) pairs, then Finish.
EquationModel Model(const std::vector<std::pair<int16_t, int16_t>>& slots)
{
    EquationModel m;
    for (size_t s = 0; s < slots.size(); ++s) {
        // EXPECT, not ASSERT: this function returns a value, and ASSERT's bare return compiles
        // only in a void function. The call succeeds because s is the first free slot each time
        // round.
        EXPECT_TRUE(m.SelectSlot(int(s)));
        m.SetVariable(slots[s].first);
        m.SetTransform(slots[s].second);
    }
    // Finish settles slotCount and singleXColumn, which the tests read straight after this helper.
    m.Finish();
    return m;
}

// A name's position is its column number: P is 0, Q is 1, R is 2, S is 3.
const std::vector<std::string> kNames = {"P", "Q", "R", "S"};

TEST(EquationModel, ConstructedCleared)
{
    EquationModel m;
    EXPECT_EQ(m.cursor, 0);
    // Slot 0 counts even while it is unset, so an empty model has one slot, not none.
    EXPECT_EQ(m.slotCount, 1);
    for (int s = 0; s < kModelSlots; ++s) {
        EXPECT_EQ(m.variable[s], kVarUnset);
        EXPECT_EQ(m.transform[s], kTransNone);
    }
    EXPECT_EQ(m.singleXColumn, kVarUnset);
    EXPECT_EQ(m.usesY + m.yTransformed + m.transformFailed, 0);
}

TEST(EquationModel, SlotsAreFilledInOrder)
{
    EquationModel m = Model({{2, 0}, {kVarConstant, 0}});
    EXPECT_EQ(m.slotCount, 2);
    // Slots 0 and 1 are filled, so slot 2 is the first free one; choosing slot 3 would leave a gap
    // and is refused.
    EXPECT_FALSE(m.SelectSlot(3));
    EXPECT_TRUE(m.SelectSlot(2));  // the first free slot
    m.SetVariable(0);
    EXPECT_FALSE(m.SelectSlot(5));
    EXPECT_TRUE(m.SelectSlot(3));
    // The count has followed the newly filled slot 2 without another call of Finish.
    EXPECT_EQ(m.slotCount, 3);
    EXPECT_EQ(m.cursor, 3);
    // "(None)" is offered as 0 and stored as no transform.
    m.SelectSlot(2);
    m.SetTransform(0);
    EXPECT_EQ(m.transform[2], kTransNone);
    m.SetTransform(kTransLog);
    EXPECT_EQ(m.transform[2], kTransLog);
}

TEST(EquationModel, LogAndSquareOfOneColumn)
{
    // Y = column 2, x0 = 1, x1 = log(column 0), x2 = column 0 ^ 2.
    EquationModel m = Model({{2, 0}, {kVarConstant, 0}, {0, kTransLog}, {0, 102}});
    EXPECT_EQ(m.slotCount, 4);
    // Both terms read column 0, log(x) and x^2 alike, so the model still has a single x column.
    EXPECT_EQ(m.singleXColumn, 0);
    const Matrix d = Rows({{1, 9, 5}, {std::exp(1.0), 9, 6}, {3, 9, 7}});
    Matrix x, y;
    CRecordingServices rec;
    CScopedServices scope(rec);
    ASSERT_TRUE(BuildDesign(d, m, false, x, y));
    ASSERT_EQ(x.Rows(), 3);
    // Slot s becomes column s - 1 of x, because slot 0 goes to y instead: four slots give three
    // columns, the constant first.
    ASSERT_EQ(x.Cols(), 3);
    ASSERT_EQ(y.Cols(), 1);
    for (int64_t i = 0; i < 3; ++i) {
        EXPECT_EQ(x(i, 0), 1);
        EXPECT_DOUBLE_EQ(x(i, 1), std::log(d(i, 0)));
        EXPECT_DOUBLE_EQ(x(i, 2), d(i, 0) * d(i, 0));
        EXPECT_EQ(y(i, 0), d(i, 2));
    }
    EXPECT_EQ(m.yTransformed, 0);
    EXPECT_EQ(m.usesY, 0);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(EquationModel, CrossProductUsesTheRawColumnsOfItsSlots)
{
    // x1 = P, x2 = Q, x3 = X1X2 (code 112).
    EquationModel m = Model({{2, 0}, {kVarConstant, 0}, {0, 0}, {1, 0}});
    // The choices depend on the cursor, so the slot being filled must be selected before they are
    // asked for.
    m.SelectSlot(4);
    std::vector<ModelChoice> choices = m.VariableChoices(kNames);
    // The two digits after the leading 1 in 112 are the term numbers, here X1 in slot 2 and X2 in
    // slot 3.
    EXPECT_EQ(choices.back(), (ModelChoice{"X1X2", 112}));
    m.SetVariable(112);
    EXPECT_TRUE(m.SlotTakesNoTransform());
    EXPECT_TRUE(m.TransformChoices().empty());
    m.Finish();
    // Transforms on slots 2 and 3 apply to those terms only.
    m.transform[2] = kTransLog;
    m.transform[3] = kTransSqrt;
    const Matrix d = Rows({{2, 9, 1}, {3, 16, 1}});
    Matrix x, y;
    ASSERT_TRUE(BuildDesign(d, m, false, x, y));
    // Row 0 gives 2 * 9 = 18 from the raw columns; the transformed terms would give log(2) *
    // sqrt(9), about 2.08.
    EXPECT_EQ(x(0, 3), 18);
    EXPECT_EQ(x(1, 3), 48);
    // Slot 3 itself does follow its transform: sqrt(16) = 4.
    EXPECT_EQ(x(1, 2), 4);
}

TEST(EquationModel, CrossProductsAreOfferedOnlyForDistinctPlainColumns)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, int16_t>> slots;
        // The slot being edited. It cannot be a factor of its own product, so moving it from 4 to
        // 3 leaves only X1 and nothing to pair it with.
        int cursor;
        std::vector<std::string> crossLabels;
    };
    const Case cases[] = {
        {"two plain columns", {{3, 0}, {-1, 0}, {0, 0}, {1, 0}}, 4, {"X1X2"}},
        {"a transformed slot", {{3, 0}, {-1, 0}, {0, kTransLog}, {1, 0}}, 4, {}},
        {"the same column twice", {{3, 0}, {-1, 0}, {0, 0}, {0, 102}}, 4, {}},
        {"the same column untransformed twice", {{3, 0}, {-1, 0}, {0, 0}, {0, 0}}, 4, {}},
        {"never for the slot edited", {{3, 0}, {-1, 0}, {0, 0}, {1, 0}}, 3, {}},
        {"three columns", {{3, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}, 5, {"X1X2", "X1X3", "X2X3"}},
        {"not a cross product itself", {{3, 0}, {-1, 0}, {0, 0}, {1, 0}, {112, 0}}, 5, {"X1X2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EquationModel m = Model(c.slots);
        ASSERT_TRUE(m.SelectSlot(c.cursor));
        std::vector<std::string> cross;
        // Plain columns, the constant and "(None)" have codes below kCodeBase, so this filter
        // keeps the cross products alone.
        for (const auto& choice : m.VariableChoices(kNames))
            if (choice.code > kCodeBase) cross.push_back(choice.label);
        EXPECT_EQ(cross, c.crossLabels);
    }
}

TEST(EquationModel, VariableChoicesPerSlot)
{
    EquationModel m = Model({{2, 0}, {kVarConstant, 0}, {0, 0}});
    m.SelectSlot(0);
    EXPECT_EQ(m.VariableChoices(kNames),
              (std::vector<ModelChoice>{{"(None)", -2}, {"P", 0}, {"Q", 1}, {"R", 2}, {"S", 3}}));
    m.SelectSlot(1);
    EXPECT_EQ(m.VariableChoices(kNames), (std::vector<ModelChoice>{{"(None)", -2}, {"1", -1}}));
    // Terms: every column but Y's.
    m.SelectSlot(3);
    // R is missing from the list because slot 0 already uses column 2 as Y.
    EXPECT_EQ(m.VariableChoices(kNames),
              (std::vector<ModelChoice>{{"(None)", -2}, {"P", 0}, {"Q", 1}, {"S", 3}}));
}

TEST(EquationModel, ColumnsFromTheHundredthOnAreNotOffered)
{
    std::vector<std::string> names;
    for (int c = 0; c < 105; ++c) names.push_back("V" + std::to_string(c));
    EquationModel m;
    for (int slot : {0, 2}) {
        // The cursor is written directly because SelectSlot would refuse slot 2 while slot 1 is
        // still empty.
        m.cursor = int16_t(slot);
        const auto choices = m.VariableChoices(names);
        // Codes above kCodeBase stand for cross products, so a column numbered 112 could not be
        // told from X1X2. V99 is therefore the last name offered out of 105.
        for (const auto& choice : choices) EXPECT_LT(choice.code, kCodeBase) << choice.label;
        EXPECT_EQ(choices.back(), (ModelChoice{"V99", 99}));
    }
}

TEST(EquationModel, TransformChoicesPerSlot)
{
    EquationModel m = Model({{2, 0}, {kVarConstant, 0}, {0, 0}});
    m.SelectSlot(0);
    EXPECT_EQ(m.TransformChoices(),
              (std::vector<ModelChoice>{{"(None)", 0}, {"sqrt(y)", 1}, {"log(y)", 2}, {"1/y", 3}}));
    m.SelectSlot(1);
    EXPECT_TRUE(m.TransformChoices().empty());
    m.SelectSlot(3);  // unset
    EXPECT_TRUE(m.TransformChoices().empty());
    m.SelectSlot(2);
    // Terms get choices that Y lacks, among them those that multiply or divide by Y. A power's
    // code is 100 plus its exponent, so x^5 is 105.
    EXPECT_EQ(m.TransformChoices(),
              (std::vector<ModelChoice>{{"(None)", 0}, {"sqrt(x)", 1}, {"log(x)", 2}, {"1/x", 3},
                                        {"1/x^2", 4}, {"yx", 5}, {"y/x", 6}, {"e^-x", 7},
                                        {"x^2", 102}, {"x^3", 103}, {"x^4", 104}, {"x^5", 105},
                                        {"x^6", 106}}));
}

TEST(EquationModel, FinishClearsOrphansAndReturnsTheFirst)
{
    struct Case {
        const char* what;
        std::vector<int> setSlots;  // slots given column 0 besides Y and x0
        int orphan;
        int slotCount;
    };
    // An orphan is a set slot that follows an unset one. With slots 2, 4 and 6 set, slot 3 is the
    // gap: 4 is returned as the first orphan, slots 4 and 6 are cleared, and slots 0 to 2 leave a
    // count of 3. With no orphan the result is -1.
    const Case cases[] = {
        {"no gap", {2, 3}, -1, 4},
        {"slot 3 set, slot 2 unset", {3}, 3, 2},
        {"two orphans", {2, 4, 6}, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EquationModel m = Model({{1, kTransLog}, {kVarConstant, 0}});
        for (int s : c.setSlots) {
            // Written straight into the arrays, since SelectSlot would not let a gap arise.
            m.variable[s] = 0;
            m.transform[s] = kTransSqrt;
        }
        EXPECT_EQ(m.Finish(), c.orphan);
        EXPECT_EQ(m.slotCount, c.slotCount);
        for (int s = c.slotCount; s < kModelSlots; ++s) {
            EXPECT_EQ(m.variable[s], kVarUnset);
            EXPECT_EQ(m.transform[s], kTransNone);
        }
    }
}

TEST(EquationModel, SingleXColumnOnlyForOneDistinctColumn)
{
    // A column counts once however often it is transformed; two different columns leave the field
    // unset.
    EXPECT_EQ(Model({{2, 0}, {-1, 0}, {1, 0}, {1, kTransLog}}).singleXColumn, 1);
    EXPECT_EQ(Model({{2, 0}, {-1, 0}, {1, 0}, {0, 0}}).singleXColumn, kVarUnset);
}

TEST(EquationModel, FindDuplicate)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, int16_t>> slots;
        // The later slot of the pair, or 0 for none; slot 0 is Y, so it can never be the later
        // one.
        int duplicate;
    };
    const Case cases[] = {
        {"none", {{3, 0}, {-1, 0}, {0, 0}, {1, 0}}, 0},
        {"same column, same transform", {{3, 0}, {-1, 0}, {0, 2}, {1, 0}, {0, 2}}, 4},
        {"same column, different transforms", {{3, 0}, {-1, 0}, {0, 2}, {0, 0}}, 0},
        // The scan of a later first slot overwrites an earlier finding.
        {"two pairs", {{3, 0}, {-1, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 0}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Model(c.slots).FindDuplicate(), c.duplicate);
    }
}

TEST(EquationModel, DistinctColumnsInSlotOrder)
{
    // y = R; x1 = P, x2 = Q, x3 = P^2, x4 = P*Q.
    EquationModel m = Model({{2, 0}, {-1, 0}, {0, 0}, {1, 0}, {0, 102}, {112, 0}});
    std::vector<int16_t> columns;
    // The square and the cross product read columns already listed, so four terms still give two
    // columns.
    EXPECT_EQ(m.DistinctColumns(&columns), 2);
    EXPECT_EQ(columns, (std::vector<int16_t>{0, 1}));
    EquationModel logAndPlain = Model({{2, 0}, {-1, 0}, {1, kTransLog}, {1, 0}});
    EXPECT_EQ(logAndPlain.DistinctColumns(&columns), 1);
    // The vector still held 0 and 1 from the call above, so the result replaces its contents and
    // is not appended.
    EXPECT_EQ(columns, (std::vector<int16_t>{1}));
}

// ApplyTransform by dispatch index; u is the row's raw Y, or the power.
struct TransformCase {
    const char* what;
    int index;
    double x, u;
    // On failure this equals x: the input comes back unchanged and only transformFailed tells that
    // it was not converted.
    double expected;
    std::vector<ExpectedMessage> messages;
    bool failed;
};

TEST(EquationModel, TransformTable)
{
    // An x of exactly 0 in a quotient is reported by kMsgEquation, while a quotient too large for
    // a double gets kMsgTransform: 1 / 1e-310 would be 1e310, past the limit of about 1.8e308.
    const TransformCase cases[] = {
        {"sqrt", 1, 9, 0, 3, {}, false},
        {"sqrt of a negative", 1, -4, 0, -4, {kMsgNegative, kMsgTransform}, true},
        {"log", 2, 1, 0, 0, {}, false},
        {"log of 0", 2, 0, 0, 0, {kMsgZero, kMsgTransform}, true},
        {"1/x", 3, 4, 0, 0.25, {}, false},
        {"1/x of 0", 3, 0, 0, 0, {kMsgEquation}, true},
        {"1/x overflowing", 3, 1e-310, 0, 1e-310, {kMsgTransform}, true},
        {"1/x^2", 4, 2, 0, 0.25, {}, false},
        {"1/x^2 of 0", 4, 0, 0, 0, {kMsgEquation}, true},
        {"1/x^2 of a tiny x", 4, 1e-200, 0, 1e-200, {kMsgTransform}, true},
        {"yx", 5, 3, 7, 21, {}, false},
        {"y/x", 6, 4, 10, 2.5, {}, false},
        {"y/x of 0", 6, 0, 10, 0, {kMsgEquation}, true},
        {"e^-x", 7, 0, 0, 1, {}, false},
        {"e^-x overflowing", 7, -1000, 0, -1000, {kMsgTooLarge, kMsgTransform}, true},
        {"x^3", 8, -2, 3, -8, {}, false},
        {"x^2 overflowing", 8, 1e200, 2, 1e200, {kMsgTooLarge, kMsgTransform}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingServices rec;
        CScopedServices scope(rec);
        // A new model for each case, so that a failure flag set by one cannot show up in the next.
        EquationModel m;
        EXPECT_EQ(m.ApplyTransform(c.index, c.x, c.u), c.expected);
        EXPECT_EQ(m.transformFailed, c.failed ? 1 : 0);
        ExpectMessages(rec, c.messages);
    }
}

TEST(EquationModel, NegativeExponentialUnderflowEndsTheCommand)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    EquationModel m;
    // e^-1000 is too small for a double and becomes 0. Unlike the overflow case in the table, this
    // throws after its message, so no value is returned and the failure flag stays 0.
    EXPECT_THROW(m.ApplyTransform(7, 1000, 0), CUserAbort);
    ExpectMessages(rec, {kMsgEquation});
    EXPECT_EQ(m.transformFailed, 0);
}

TEST(EquationModel, FailedTransformStopsTheDesign)
{
    struct Case {
        const char* what;
        int16_t xTransform;
        std::vector<ExpectedMessage> messages;
    };
    const Case cases[] = {
        {"1/x on 0", kTransInverse, {kMsgEquation}},
        {"log(x) on 0", kTransLog, {kMsgZero, kMsgTransform}},
        {"sqrt(x) on a negative", kTransSqrt, {kMsgNegative, kMsgTransform}},
    };
    // Column 0 runs 2, 0, -1, 5. 1/x and log stop at the 0 in row 1, so log never reports the -1
    // below it; sqrt(0) is valid, so sqrt gets as far as row 2.
    const Matrix d = Rows({{2, 1}, {0, 2}, {-1, 3}, {5, 4}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingServices rec;
        CScopedServices scope(rec);
        EquationModel m = Model({{1, 0}, {-1, 0}, {0, c.xTransform}});
        Matrix x, y;
        EXPECT_FALSE(BuildDesign(d, m, false, x, y));
        EXPECT_EQ(m.transformFailed, 1);
        ExpectMessages(rec, c.messages);
    }
}

TEST(EquationModel, TermsThatUseYAndATransformedY)
{
    // Y = column 1 under sqrt(y); x1 = y/x of column 0.
    EquationModel m = Model({{1, kTransSqrt}, {-1, 0}, {0, kTransYOver}});
    const Matrix d = Rows({{2, 16}, {4, 36}});
    Matrix x, y;
    ASSERT_TRUE(BuildDesign(d, m, false, x, y));
    EXPECT_EQ(m.usesY, 1);
    EXPECT_EQ(m.yTransformed, 1);
    // 16 / 2 = 8; dividing the transformed Y instead would give 4 / 2 = 2.
    EXPECT_EQ(x(0, 1), 8);   // the raw Y, not its square root
    EXPECT_EQ(x(1, 1), 9);
    EXPECT_EQ(y(0, 0), 4);
    EXPECT_EQ(y(1, 0), 6);
}

TEST(EquationModel, DesignRowOnlyLeavesYAlone)
{
    EquationModel m = Model({{2, kTransLog}, {-1, 0}, {0, 0}, {1, kTransInverse}, {112, 0}});
    // The Y column holds 0, whose log would fail, so success here shows that Y's transform is not
    // applied in this mode.
    const Matrix v = Rows({{3, 4, 0}});
    Matrix x, y;
    ASSERT_TRUE(BuildDesign(v, m, true, x, y));
    EXPECT_TRUE(y.IsEmpty());
    ASSERT_EQ(x.Cols(), 4);
    EXPECT_EQ(x(0, 0), 1);
    EXPECT_EQ(x(0, 1), 3);
    EXPECT_EQ(x(0, 2), 0.25);
    // 3 * 4 = 12 from the raw columns, although slot 3 enters its own term as 1/4.
    EXPECT_EQ(x(0, 3), 12);
    // Y is not built, so it was not transformed; the model's Y transform
    // still tells the point estimate's note.
    EXPECT_EQ(m.yTransformed, 0);
    EXPECT_TRUE(m.TransformsY());
}

TEST(EquationModel, DesignRefusesColumnsTheDataDoesNotHave)
{
    const ExpectedMessage missing{43001, "The equation uses a data column that is not in the data set!",
                                  MsgIcon::Stop};
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, int16_t>> slots;
    };
    const Case cases[] = {
        {"a term", {{0, 0}, {-1, 0}, {3, 0}}},
        {"the dependent variable", {{5, 0}, {-1, 0}, {1, 0}}},
        {"a cross product's slot", {{0, 0}, {-1, 0}, {1, 0}, {7, 0}, {112, 0}}},
        {"a cross product naming the constant", {{0, 0}, {-1, 0}, {1, 0}, {102, 0}}},
        {"column 100 as a term", {{0, 0}, {-1, 0}, {100, 0}}},
    };
    // Three columns, so 0 to 2 are valid and 3, 5 and 7 are not. Code 102 would mean X0X2, and X0
    // is the constant, which has no column to multiply.
    const Matrix d = Rows({{1, 2, 3}, {4, 5, 7}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingServices rec;
        CScopedServices scope(rec);
        EquationModel m = Model(c.slots);
        Matrix x, y;
        EXPECT_FALSE(BuildDesign(d, m, false, x, y));
        ExpectMessages(rec, {missing});
    }
}

TEST(EquationModel, BackTransform)
{
    struct Case {
        const char* what;
        int16_t yTransform;
        // The out values cover all rows, failures included: the failing row gets DBL_MAX. For
        // log(y) with 0, 1000, 2 the result is 1, DBL_MAX, 2, where the last 2 is the untouched
        // input.
        std::vector<double> in, out;
        bool ok;
        std::vector<ExpectedMessage> messages;
    };
    const Case cases[] = {
        {"none", kTransNone, {2, -3}, {2, -3}, true, {}},
        // A negative square root stands for y = 0, not for 9.
        {"sqrt(y)", kTransSqrt, {2, -3, 0}, {4, 0, 0}, true, {}},
        {"log(y)", kTransLog, {0, 1}, {1, std::exp(1.0)}, true, {}},
        {"log(y) overflowing", kTransLog, {0, 1000, 2}, {1, DBL_MAX, 2}, false,
         {kMsgTooLarge, kMsgTransform}},
        {"1/y", kTransInverse, {4, -0.5}, {0.25, -2}, true, {}},
        // Rows before the failing one are converted, later ones left alone.
        {"1/y of 0", kTransInverse, {4, 0, 5}, {0.25, DBL_MAX, 5}, false, {kMsgTransform}},
        // 1/y of a subnormal y is infinite: refused like the reciprocal of 0.
        {"1/y overflowing", kTransInverse, {4, 1e-310, 5}, {0.25, DBL_MAX, 5}, false,
         {kMsgTransform}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingServices rec;
        CScopedServices scope(rec);
        EquationModel m;
        m.variable[0] = 0;
        m.transform[0] = c.yTransform;
        Matrix v(int64_t(c.in.size()), 1);
        for (size_t i = 0; i < c.in.size(); ++i) v(int64_t(i), 0) = c.in[i];
        EXPECT_EQ(BackTransform(v, m), c.ok);
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_DOUBLE_EQ(v(int64_t(i), 0), c.out[i]);
        EXPECT_EQ(m.transformFailed, c.ok ? 0 : 1);
        ExpectMessages(rec, c.messages);
    }
}

TEST(EquationModel, BackTransformValue)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    EquationModel m;
    // Only the transform is set; the variable of slot 0 stays unset, and the conversion works
    // without it.
    m.transform[0] = kTransInverse;
    double v = 0.5;
    EXPECT_TRUE(BackTransformValue(v, m));
    EXPECT_EQ(v, 2);
    v = 0;
    EXPECT_FALSE(BackTransformValue(v, m));
    // One message for the two calls: the successful conversion reports nothing.
    ExpectMessages(rec, {kMsgTransform});
}

} // namespace
