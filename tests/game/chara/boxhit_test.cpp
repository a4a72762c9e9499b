/*
 * Makes a box hit body from a model's bounds box and checks that the group passed in and an
 * oriented box shape come out. The test takes the body over from the model's raw pointer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/chara/chit.h"
#include "geom/collision/ctgeom.h"
#include "render/model/cappmodel.h"

namespace {

TEST(ModelBoxHit, BoxBodyOnTheSweepList)
{
    // The maker comes with the hit bodies, linked here as in the program.
    CHit::InitLock();
    CAppModel model;
    model.m_bounds.max = {10, 0, 0};
    pel::geom::Aabb box;
    box.min = {-5, 0, -10};
    box.max = {5, 0, 10};
    model.CreateBoxHit(box, 3);
    ASSERT_NE(model.hitBody, nullptr);
    std::unique_ptr<CHit> hit(model.hitBody);
    EXPECT_EQ(hit->m_group, 3);
    EXPECT_EQ(hit->m_flags & 1u, 1u);
    EXPECT_EQ(hit->m_flagByte, 1);
    EXPECT_EQ(hit->m_values[0], 0);
    pel::CTGeom* shape = hit->GetCollider().GetWorldShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->type, pel::kCTOBB);
    // The body is destroyed before the lock that InitLock set up is released.
    hit.reset();
    CHit::ReleaseLock();
}

} // namespace
