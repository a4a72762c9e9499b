/*
 * Checks that colour-change requests are accepted just while an application system exists, with
 * the silhouette depth state made and dropped over the same span.
 */
#include <gtest/gtest.h>

#include <memory>

#include "appsystem_fixture.h"
#include "render/model/cappmodel.h"
#include "sys/appsystem/cpelappsystem.h"

namespace {

using appsystem_test::AppSystemFixture;

TEST_F(AppSystemFixture, RunsTheColourWorkerForItsLifetime)
{
    const float tint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_FALSE(CAppModel::RequestColorChange(tint));
    auto system = std::make_unique<CPelAppSystem>();
    EXPECT_NE(GetSilhouetteDepthState(), nullptr);
    EXPECT_TRUE(CAppModel::RequestColorChange(tint));
    // The worker runs beside the test, so the pending flag is read only after this wait.
    CAppModel::WaitChangeColorIdle();
    EXPECT_FALSE(CAppModel::IsColorChangePending());
    const float white[4] = {1, 1, 1, 1};
    // A second request after the idle wait shows that the worker keeps serving.
    EXPECT_TRUE(CAppModel::RequestColorChange(white));
    CAppModel::WaitChangeColorIdle();
    system.reset();
    // Stopped: a request is dropped and the frame's wait returns at once.
    EXPECT_EQ(GetSilhouetteDepthState(), nullptr);
    EXPECT_FALSE(CAppModel::RequestColorChange(tint));
    EXPECT_FALSE(CAppModel::IsColorChangePending());
    CAppModel::WaitChangeColorIdle();
}

} // namespace
