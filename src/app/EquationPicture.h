// The picture of the general equation above the Build Equation slots:
// y-hat = b0-hat x0 + b1-hat x1 + ... + b9-hat x9, one term over each column
// of slot controls. Drawn by the program in two sizes, as a monochrome image.
#pragma once

#include <QImage>

// The two sizes: the narrow one for picture areas under 720 pixels wide.
inline constexpr int kNarrowPictureWidth = 665;
inline constexpr int kNarrowPictureHeight = 31;
inline constexpr int kWidePictureWidth = 775;
inline constexpr int kWidePictureHeight = 30;
inline constexpr int kWidePictureThreshold = 720;

// The picture for an area `areaWidth` pixels wide.
QImage MakeEquationPicture(int areaWidth);
