/*
 * Checks the matrix type and its free functions through values, shapes and the errors they report.
 * The fixture installs a recording service object, so a failing call shows up as a thrown
 * CUserAbort plus one recorded message, and the error checks go through a helper that inspects
 * both. Several tests reuse a matrix that an earlier step in the same test filled or sorted, so
 * the statement order matters.
 */
#include "numeric/Matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

class MatrixTest : public ::testing::Test {
protected:
    // Must stay declared before scope, because members are initialised in declaration order and
    // scope is built from it.
    CRecordingServices services;
    CScopedServices scope{services};

    // Runs `f`, expects the abort exception and exactly message `id`.
    template <class F>
    void ExpectError(F f, int id, MsgIcon icon = MsgIcon::Stop)
    {
        // Drops messages from earlier calls, so that the count of one below covers this call
        // alone.
        services.Clear();
        EXPECT_THROW(f(), CUserAbort);
        // The ASSERT form leaves the helper when the count is wrong, before m_messages[0] could be
        // read from an empty list.
        ASSERT_EQ(services.m_messages.size(), 1u);
        EXPECT_EQ(services.m_messages[0].id, id);
        EXPECT_EQ(services.m_messages[0].text, LoadString(id));
        EXPECT_EQ(services.m_messages[0].icon, icon);
    }
};

struct ShapeCase { int64_t rows, cols; int error; };
// An error of 0 marks a shape that must be accepted. In the wrap-round row, INT64_MAX * 4 would
// come out as -4 in 64 bits, which a test on the product alone would take for a small size.
const ShapeCase kShapeCases[] = {
    {65535, 1, 0},
    {1, 65535, 0},
    {256, 256, 0},
    {65535, 2, 0},
    {1000000, 10, 0},
    {Matrix::kMaxElements + 1, 1, IDS_MATRIX_TOO_LARGE},
    {65536, 65536, IDS_MATRIX_TOO_LARGE},
    // The product would wrap round in 64 bits.
    {INT64_MAX, 4, IDS_MATRIX_TOO_LARGE},
    {0, 5, IDS_MATRIX_INDEX},
    {5, 0, IDS_MATRIX_INDEX},
    {0, 0, IDS_MATRIX_INDEX},
    {-1, 5, IDS_MATRIX_INDEX},
    {5, -1, IDS_MATRIX_INDEX},
};

TEST_F(MatrixTest, ConstructionChecksTheElementLimitThenTheShape)
{
    for (const auto& c : kShapeCases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        if (c.error == 0) {
            Matrix m(c.rows, c.cols);
            EXPECT_EQ(m.Rows(), c.rows);
            EXPECT_EQ(m.Cols(), c.cols);
        } else {
            ExpectError([&] { Matrix m(c.rows, c.cols); }, c.error);
            Matrix r(2, 2);
            // A rejected Resize must leave the matrix empty with 0 rows, not with its former 2 x 2
            // shape.
            ExpectError([&] { r.Resize(c.rows, c.cols); }, c.error);
            EXPECT_TRUE(r.IsEmpty());
            EXPECT_EQ(r.Rows(), 0);
        }
    }
}

TEST_F(MatrixTest, AssignmentTakesShapeAndValuesAndIsSafeOnItself)
{
    Matrix a(2, 3);
    for (int64_t k = 0; k < 6; ++k) a.Data()[k] = k + 1;
    Matrix b(3, 2);
    b.Fill(0);
    const double* before = b.Data();
    b = a;
    EXPECT_EQ(b.Rows(), 2);
    EXPECT_EQ(b.Cols(), 3);
    EXPECT_EQ(b.Data(), before);  // equal element counts reuse the storage
    // Element (1, 2) is the last of the six, so it holds 6.
    EXPECT_EQ(b(1, 2), 6);
    b = b;
    EXPECT_EQ(b(0, 0), 1);
    Matrix big(4, 4);
    big.Fill(7);
    Matrix small(2, 2);
    small = big;
    EXPECT_EQ(small.Rows(), 4);
    EXPECT_EQ(small(3, 3), 7);
    a(0, 0) = 99;
    EXPECT_EQ(b(0, 0), 1);  // copies are deep
}

TEST_F(MatrixTest, MultiplyShapesAndExtendedPrecision)
{
    Matrix row(1, 3), col(3, 1);
    // 1e16 + 1 - 1e16 is 0 in doubles and 1 with a 64-bit significand.
    row(0, 0) = 1e16; row(0, 1) = 1; row(0, 2) = -1e16;
    col.Fill(1);
    Matrix dot = Multiply(row, col);
    ASSERT_EQ(dot.Rows(), 1);
    ASSERT_EQ(dot.Cols(), 1);
    EXPECT_EQ(dot(0, 0), 1.0);
    Matrix t = Transpose(col);
    EXPECT_EQ(t.Rows(), 1);
    EXPECT_EQ(t.Cols(), 3);
    Matrix a(2, 3), b(2, 3);
    ExpectError([&] { Multiply(a, b); }, IDS_MATRIX_MULTIPLY);
    Matrix c(3, 2);
    // Both matrices hold six elements, so comparing element counts would not catch the mismatch.
    ExpectError([&] { Subtract(a, c); }, IDS_MATRIX_SIZE);
}

TEST_F(MatrixTest, ColumnCopiesCheckTheirIndexes)
{
    Matrix src(3, 2), dst(3, 1);
    src.Fill(4);
    CopyColumn(src, 1, 0, dst);
    EXPECT_EQ(dst(2, 0), 4);
    ExpectError([&] { CopyColumn(src, 2, 0, dst); }, IDS_MATRIX_SIZE);
    ExpectError([&] { CopyColumn(src, 0, 1, dst); }, IDS_MATRIX_SIZE);
    Matrix col(2, 1);
    CopyRowToColumn(src, 2, 0, col);
    EXPECT_EQ(col(1, 0), 4);
    ExpectError([&] { CopyRowToColumn(src, 3, 0, col); }, IDS_MATRIX_SIZE);
    // A row of src has 2 values but dst has 3 rows, so the lengths differ although every index is
    // in range.
    ExpectError([&] { CopyRowToColumn(src, 0, 0, dst); }, IDS_MATRIX_SIZE);
}

TEST_F(MatrixTest, SortAndMinMax)
{
    Matrix v(3, 1);
    v(0, 0) = 3; v(1, 0) = 1; v(2, 0) = 2;
    SortVector(v, false);
    EXPECT_EQ((std::vector<double>{v(0, 0), v(1, 0), v(2, 0)}), (std::vector<double>{1, 2, 3}));
    SortVector(v, true);
    EXPECT_EQ((std::vector<double>{v(0, 0), v(1, 0), v(2, 0)}), (std::vector<double>{3, 2, 1}));
    Matrix one(1, 2);
    one(0, 0) = 5; one(0, 1) = -1;
    // The -1 lies in column 1 and must not affect the result for column 0.
    EXPECT_EQ(ColumnMinMax(one, 0), std::make_pair(5.0, 5.0));
    EXPECT_EQ(ColumnMinMax(v, 0), std::make_pair(1.0, 3.0));
}

TEST_F(MatrixTest, MinMaxAndSortTakeNaNByTheirComparisons)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A value that is not >= the minimum replaces it, so a NaN does; a NaN
    // is never > the maximum.
    struct Case { std::vector<double> values; double minimum, maximum; };
    // In the second case the minimum goes 2, NaN, 1, because 1 >= NaN is false. In the third the
    // maximum starts as NaN and stays there, since 3 > NaN is false.
    const Case cases[] = {
        {{2, 1, nan}, nan, 2},
        {{2, nan, 1}, 1, 2},
        {{nan, 3, 1}, 1, nan},
    };
    for (const Case& c : cases) {
        Matrix v(int64_t(c.values.size()), 1);
        for (int64_t i = 0; i < v.Rows(); ++i) v(i, 0) = c.values[i];
        const auto [minimum, maximum] = ColumnMinMax(v, 0);
        // NaN never equals itself, so an expected NaN needs isnan instead of EXPECT_EQ.
        if (std::isnan(c.minimum)) EXPECT_TRUE(std::isnan(minimum));
        else EXPECT_EQ(minimum, c.minimum);
        if (std::isnan(c.maximum)) EXPECT_TRUE(std::isnan(maximum));
        else EXPECT_EQ(maximum, c.maximum);
    }

    // NaNs compare equal to everything, which orders nothing; the other
    // values still come out sorted, and nothing is lost.
    Matrix v(200, 1);
    // Multiples of 3 from 0 to 198 give 67 NaNs. The rest include duplicates: i = 2 and i = 103
    // both yield 74.
    for (int64_t i = 0; i < 200; ++i) v(i, 0) = i % 3 == 0 ? nan : double((i * 37) % 101);
    for (bool descending : {false, true}) {
        SortVector(v, descending);
        std::vector<double> finite;
        size_t nans = 0;
        for (int64_t i = 0; i < 200; ++i) {
            if (std::isnan(v(i, 0))) ++nans;
            else finite.push_back(v(i, 0));
        }
        EXPECT_EQ(nans, 67u);
        // Read backwards, a descending run is ascending, and equal neighbours still pass.
        if (descending) EXPECT_TRUE(std::is_sorted(finite.rbegin(), finite.rend()));
        else EXPECT_TRUE(std::is_sorted(finite.begin(), finite.end()));
    }
}

} // namespace
