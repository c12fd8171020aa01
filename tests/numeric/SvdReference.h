// The reference transcription of the SVD solver (see SvdReference.cpp).
#pragma once

#include "numeric/Svd.h"

namespace svdref {

int SvdDecompose(Matrix& a, Matrix& w, Matrix& v);
void SvdCovariance(const Matrix& v, const Matrix& w, Matrix& g);
bool SvdLeastSquares(const Matrix& x, const Matrix& y, Matrix& b, Matrix& g);

} // namespace svdref
