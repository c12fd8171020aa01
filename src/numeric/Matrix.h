// A dense, row-major matrix of doubles with 16-bit dimensions and at most
// 65535 elements. A column vector is an n x 1 Matrix. Errors show their
// message and throw the abort exception.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

class Matrix {
public:
    static constexpr uint32_t kMaxElements = 65535;

    Matrix() = default;
    Matrix(uint16_t rows, uint16_t cols);
    Matrix(const Matrix& source);
    Matrix(Matrix&& source) noexcept;
    Matrix& operator=(const Matrix& source);
    Matrix& operator=(Matrix&& source) noexcept;
    ~Matrix() = default;

    // Releases the storage, then checks and allocates as construction does;
    // the old values are lost, the new ones are not initialised.
    void Resize(uint16_t rows, uint16_t cols);
    void Release();
    void Fill(double value);
    void Scale(double factor);

    uint16_t Rows() const { return m_rows; }
    uint16_t Cols() const { return m_cols; }
    uint32_t Size() const { return uint32_t(m_rows) * m_cols; }
    bool IsEmpty() const { return !m_storage; }

    double& operator()(uint16_t i, uint16_t j) { return m_storage[size_t(i) * m_cols + j]; }
    double operator()(uint16_t i, uint16_t j) const { return m_storage[size_t(i) * m_cols + j]; }
    double* Data() { return m_storage.get(); }
    const double* Data() const { return m_storage.get(); }

private:
    void Allocate(uint16_t rows, uint16_t cols);

    std::unique_ptr<double[]> m_storage;
    uint16_t m_rows = 0;
    uint16_t m_cols = 0;
};

// A.rows x B.cols product, each sum carried in extended precision.
Matrix Multiply(const Matrix& a, const Matrix& b);
Matrix Subtract(const Matrix& a, const Matrix& b);
Matrix Transpose(const Matrix& a);
void CopyColumn(const Matrix& source, uint16_t sourceColumn, uint16_t destColumn,
                Matrix& dest);
void CopyRowToColumn(const Matrix& source, uint16_t sourceRow, uint16_t destColumn,
                     Matrix& dest);
// Sorts the first Rows() values of the storage in place.
void SortVector(Matrix& vector, bool descending);
// (minimum, maximum) of a column, a value that is not >= the minimum replacing it.
std::pair<double, double> ColumnMinMax(const Matrix& matrix, uint16_t column);
