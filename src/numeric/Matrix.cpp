/*
 * Manages the single block of doubles a matrix owns and supplies basic arithmetic, copying and
 * sorting on it. Every allocation goes through one helper that either returns a block or does not
 * return at all, and an empty matrix has no block and zero dimensions. Operations with a matrix
 * result build a new one and leave their operands alone, while the column copies write into a
 * destination the caller has already sized. Mismatched shapes end in a message instead of a return
 * value.
 */
#include "numeric/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/Abort.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {

[[noreturn]] void MatrixError(int id)
{
    AbortWithMessage(id);
}

[[noreturn]] void NoMemory()
{
    ShowMessage(IDS_MATRIX_MEMORY, MsgIcon::None);
    ThrowUserAbort();
}

// The nothrow form turns a failed allocation into the user's message, so callers need no null
// test. The values are uninitialised until someone writes them.
std::unique_ptr<double[]> NewStorage(int64_t count)
{
    double* block = new (std::nothrow) double[size_t(count)];
    if (!block) NoMemory();
    return std::unique_ptr<double[]>(block);
}

} // namespace

Matrix::Matrix(int64_t rows, int64_t cols)
{
    Allocate(rows, cols);
}

Matrix::Matrix(const Matrix& source)
{
    if (source.m_storage) {
        m_storage = NewStorage(source.Size());
        std::memcpy(m_storage.get(), source.m_storage.get(), size_t(source.Size()) * sizeof(double));
    }
    m_rows = source.m_rows;
    m_cols = source.m_cols;
}

// The source's dimensions are zeroed along with its lost block, so it remains a consistent empty
// matrix that can be assigned to or resized.
Matrix::Matrix(Matrix&& source) noexcept
    : m_storage(std::move(source.m_storage)), m_rows(source.m_rows), m_cols(source.m_cols)
{
    source.m_rows = source.m_cols = 0;
}

Matrix& Matrix::operator=(const Matrix& source)
{
    if (this == &source) return *this;
    // Storage is reused when the element counts agree, replaced otherwise.
    if (Size() != source.Size() || !m_storage) {
        // The new block is obtained before the old one is freed, so a failed allocation leaves
        // this matrix as it was. An empty source leaves `block` null, which just frees the old
        // storage.
        std::unique_ptr<double[]> block;
        if (source.m_storage) block = NewStorage(source.Size());
        m_storage = std::move(block);
    }
    if (source.m_storage)
        std::memcpy(m_storage.get(), source.m_storage.get(), size_t(source.Size()) * sizeof(double));
    m_rows = source.m_rows;
    m_cols = source.m_cols;
    return *this;
}

Matrix& Matrix::operator=(Matrix&& source) noexcept
{
    if (this == &source) return *this;
    m_storage = std::move(source.m_storage);
    m_rows = source.m_rows;
    m_cols = source.m_cols;
    source.m_rows = source.m_cols = 0;
    return *this;
}

void Matrix::Allocate(int64_t rows, int64_t cols)
{
    // A zero dimension gives no values, so it never passes the element
    // limit: the two checks give the same message in either order.
    if (rows <= 0 || cols <= 0) MatrixError(IDS_MATRIX_INDEX);
    // Must come before the product rows * cols below, which is formed only for dimensions accepted
    // here.
    if (!FitsMatrix(rows, cols)) MatrixError(IDS_MATRIX_TOO_LARGE);
    m_storage = NewStorage(rows * cols);
    m_rows = rows;
    m_cols = cols;
}

// Releasing first means the old and new blocks never exist together, which lowers peak memory. The
// old values are lost, the new ones are not initialised, and a failure leaves the matrix empty.
void Matrix::Resize(int64_t rows, int64_t cols)
{
    Release();
    Allocate(rows, cols);
}

void Matrix::Release()
{
    m_storage.reset();
    m_rows = m_cols = 0;
}

void Matrix::Fill(double value)
{
    std::fill_n(m_storage.get(), Size(), value);
}

void Matrix::Scale(double factor)
{
    double* p = m_storage.get();
    for (int64_t k = 0, n = Size(); k < n; ++k) p[k] *= factor;
}

// Takes the inner product of row i of a and column j of b: 2 x 3 by 3 x 4 gives 2 x 4. An empty
// operand ends in an error, since the result cannot have a zero dimension.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    if (a.Cols() != b.Rows()) MatrixError(IDS_MATRIX_MULTIPLY);
    Matrix c(a.Rows(), b.Cols());
    const int64_t inner = a.Cols();
    for (int64_t i = 0; i < a.Rows(); ++i) {
        for (int64_t j = 0; j < b.Cols(); ++j) {
            // Summing in long double and rounding once at the end loses less precision where that
            // type is wider than double.
            long double sum = 0.0L;
            for (int64_t k = 0; k < inner; ++k)
                sum += static_cast<long double>(a(i, k)) * b(k, j);
            c(i, j) = static_cast<double>(sum);
        }
    }
    return c;
}

Matrix Subtract(const Matrix& a, const Matrix& b)
{
    if (a.Rows() != b.Rows() || a.Cols() != b.Cols()) MatrixError(IDS_MATRIX_SIZE);
    Matrix c(a.Rows(), a.Cols());
    for (int64_t k = 0, n = a.Size(); k < n; ++k) c.Data()[k] = a.Data()[k] - b.Data()[k];
    return c;
}

Matrix Transpose(const Matrix& a)
{
    Matrix t(a.Cols(), a.Rows());
    for (int64_t i = 0; i < a.Rows(); ++i)
        for (int64_t j = 0; j < a.Cols(); ++j) t(j, i) = a(i, j);
    return t;
}

void CopyColumn(const Matrix& source, int64_t sourceColumn, int64_t destColumn, Matrix& dest)
{
    if (source.Rows() != dest.Rows() || sourceColumn >= source.Cols() ||
        destColumn >= dest.Cols())
        MatrixError(IDS_MATRIX_SIZE);
    for (int64_t i = 0; i < source.Rows(); ++i) dest(i, destColumn) = source(i, sourceColumn);
}

// The row is turned on its side, so dest needs as many rows as source has columns: a row of a 4 x
// 3 source fills a column of 3.
void CopyRowToColumn(const Matrix& source, int64_t sourceRow, int64_t destColumn, Matrix& dest)
{
    if (dest.Rows() != source.Cols() || sourceRow >= source.Rows() || destColumn >= dest.Cols())
        MatrixError(IDS_MATRIX_SIZE);
    for (int64_t i = 0; i < dest.Rows(); ++i) dest(i, destColumn) = source(sourceRow, i);
}

// Sorts the first Rows() values of the block in place, so it is meant for a single column. NaNs
// end up last in either direction: 3, NaN, 1 descending becomes 3, 1, NaN.
void SortVector(Matrix& vector, bool descending)
{
    double* first = vector.Data();
    if (!first) return;
    double* last = first + vector.Rows();
    // The three-way comparison calls a NaN equal to everything, which is no
    // order std::sort can take: NaNs are set aside at the end first.
    last = std::partition(first, last, [](double v) { return !std::isnan(v); });
    if (descending)
        std::sort(first, last, [](double a, double b) { return a > b; });
    else
        std::sort(first, last, [](double a, double b) { return a < b; });
}

std::pair<double, double> ColumnMinMax(const Matrix& matrix, int64_t column)
{
    // Both extremes start from row 0, not from zero, so a column of -3 and -1 gives -3 and -1. The
    // matrix must therefore have at least one row.
    double minimum = matrix(0, column);
    double maximum = minimum;
    for (int64_t i = 0; i < matrix.Rows(); ++i) {
        double v = matrix(i, column);
        if (!(v >= minimum)) minimum = v;
        if (v > maximum) maximum = v;
    }
    return {minimum, maximum};
}
