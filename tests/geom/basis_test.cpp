/*
 * Checks the matrix built from a unit direction: the direction lands in column 2, two
 * perpendicular axes in columns 0 and 1, and the translation in column 3. One test pins the
 * columns for axis directions, the other checks orthonormality and handedness for slanted ones.
 */
#include <gtest/gtest.h>

#include "geom/primitive/basis.h"

namespace {

using pel::geom::MakeBasisMatrix;
using pel::geom::Vec3;

struct BasisCase {
    Vec3 d;
    Vec3 col0;
    Vec3 col1;
};

TEST(BasisMatrix, AxisDirectionsGiveTheListedColumns)
{
    const BasisCase cases[] = {
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, -1, 0)},
        // d.z = 0 takes the positive form: a = -1, b = 0.
        {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
    };
    for (const BasisCase& c : cases) {
        Eigen::Matrix4f m;
        const Vec3 t(4, 5, 6);
        // The address check shows that the matrix passed in is what comes back. It starts
        // uninitialised, so all sixteen entries have to be written by the call.
        EXPECT_EQ(&MakeBasisMatrix(c.d, m, t), &m);
        EXPECT_TRUE(m.col(0).head<3>().isApprox(c.col0)) << c.d.transpose();
        EXPECT_TRUE(m.col(1).head<3>().isApprox(c.col1)) << c.d.transpose();
        EXPECT_EQ(Vec3(m.col(2).head<3>()), c.d);
        EXPECT_EQ(Vec3(m.col(3).head<3>()), t);
        EXPECT_EQ(m.row(3), Eigen::RowVector4f(0, 0, 0, 1));
    }
}

TEST(BasisMatrix, AnyUnitDirectionGivesARightHandedOrthonormalFrame)
{
    for (const Vec3& raw : {Vec3(1, 2, 3), Vec3(-3, 1, -0.5f), Vec3(0.2f, -0.1f, -4), Vec3(1, -1, 0)}) {
        const Vec3 d = raw.normalized();
        Eigen::Matrix4f m;
        MakeBasisMatrix(d, m, Vec3::Zero());
        const Eigen::Matrix3f r = m.topLeftCorner<3, 3>();
        EXPECT_TRUE((r.transpose() * r).isIdentity(1e-5f)) << raw.transpose();
        // Orthonormal columns alone would also admit a mirrored frame, with determinant -1.
        EXPECT_NEAR(r.determinant(), 1.0f, 1e-5f);
        // A local point maps to x col0 + y col1 + z col2 + t.
        const Eigen::Vector4f p = m * Eigen::Vector4f(0, 0, 2, 1);
        EXPECT_TRUE(p.head<3>().isApprox(2 * d));
    }
}

} // namespace
