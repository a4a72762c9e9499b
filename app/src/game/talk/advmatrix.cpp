// Matrix helpers of the conversation pictures: multiply, turn about y and scale.
#include "game/talk/advmatrix.h"

#include "geom/mathkit.h"

// Builds and combines transforms for column vectors, so in a product the transform applied later
// stands on the left.
Eigen::Matrix4f MatrixMultiply4x4(const Eigen::Matrix4f& first, const Eigen::Matrix4f& second)
{
    return second * first;
}

Eigen::Matrix4f MatrixRotationY(float angle)
{
    float sine = 0.0f;
    float cosine = 1.0f;
    ScalarSinCos(sine, cosine, angle);
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    // At pi/2 the x axis turns to about +z: column 0 becomes (0, 0, 1).
    m(0, 0) = cosine;
    m(2, 0) = sine;
    m(0, 2) = -sine;
    m(2, 2) = cosine;
    return m;
}

Eigen::Matrix4f MatrixScale3(float x, float y, float z)
{
    Eigen::Matrix4f m = Eigen::Matrix4f::Identity();
    m(0, 0) = x;
    m(1, 1) = y;
    m(2, 2) = z;
    return m;
}
