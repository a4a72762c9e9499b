#pragma once

#include <Eigen/Core>

// Matrix helpers of the conversation pictures. Matrices are the program's
// column-vector form (translation in column 3).

// The transform that applies `first`, then `second` (second · first).
Eigen::Matrix4f MatrixMultiply4x4(const Eigen::Matrix4f& first, const Eigen::Matrix4f& second);
// A turn of `angle` radians about the vertical axis; sine and cosine from
// the math kit's polynomials.
Eigen::Matrix4f MatrixRotationY(float angle);
// x, y and z on the diagonal, no translation.
Eigen::Matrix4f MatrixScale3(float x, float y, float z);
