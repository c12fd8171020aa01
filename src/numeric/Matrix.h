// A dense, row-major matrix of doubles. Its dimensions and indices are
// signed 64-bit, so that arithmetic on them (n - p, n - 1) means what it
// says; it holds at most kMaxElements values. A column vector is an n x 1
// Matrix. Errors show their message and throw the abort exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

class Matrix {
public:
    // The most values one matrix holds: 2^31 - 1, so that a count of rows or
    // of values always fits the int that plotting and the solver libraries
    // count in (16 GB of doubles).
    static constexpr int64_t kMaxElements = 2147483647;

    Matrix() = default;
    Matrix(int64_t rows, int64_t cols);
    Matrix(const Matrix& source);
    Matrix(Matrix&& source) noexcept;
    Matrix& operator=(const Matrix& source);
    Matrix& operator=(Matrix&& source) noexcept;
    ~Matrix() = default;

    // Releases the storage, then checks and allocates as construction does;
    // the old values are lost, the new ones are not initialised.
    void Resize(int64_t rows, int64_t cols);
    void Release();
    void Fill(double value);
    void Scale(double factor);

    int64_t Rows() const { return m_rows; }
    int64_t Cols() const { return m_cols; }
    int64_t Size() const { return m_rows * m_cols; }
    bool IsEmpty() const { return !m_storage; }

    double& operator()(int64_t i, int64_t j) { return m_storage[i * m_cols + j]; }
    double operator()(int64_t i, int64_t j) const { return m_storage[i * m_cols + j]; }
    double* Data() { return m_storage.get(); }
    const double* Data() const { return m_storage.get(); }

private:
    void Allocate(int64_t rows, int64_t cols);

    std::unique_ptr<double[]> m_storage;
    int64_t m_rows = 0;
    int64_t m_cols = 0;
};

// Whether rows x cols values (neither negative), computed without overflow,
// stay within Matrix::kMaxElements.
constexpr bool FitsMatrix(int64_t rows, int64_t cols)
{
    return rows >= 0 && cols >= 0 && (cols == 0 || rows <= Matrix::kMaxElements / cols);
}

// A.rows x B.cols product, each sum carried in extended precision.
Matrix Multiply(const Matrix& a, const Matrix& b);
Matrix Subtract(const Matrix& a, const Matrix& b);
Matrix Transpose(const Matrix& a);
void CopyColumn(const Matrix& source, int64_t sourceColumn, int64_t destColumn, Matrix& dest);
void CopyRowToColumn(const Matrix& source, int64_t sourceRow, int64_t destColumn, Matrix& dest);
// Sorts the first Rows() values of the storage in place.
void SortVector(Matrix& vector, bool descending);
// (minimum, maximum) of a column, a value that is not >= the minimum replacing it.
std::pair<double, double> ColumnMinMax(const Matrix& matrix, int64_t column);
