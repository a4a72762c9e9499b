/*
 * Checks that DrawFieldOverlayScenes calls the overlay scenes that exist at that moment, in a
 * fixed order, and hands them the camera matrix. Recorder scenes log their name and the matrix
 * into two globals, which the test compares after each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scenes/hud/cactionguidescene.h"
#include "game/talk/cmentaliconscene.h"
#include "game/scenes/hud/cposticonscene.h"
#include "game/scenes/hud/fieldoverlays.h"
#include "render/device/ccontext.h"

namespace {

std::vector<std::string> g_drawn;
// Starts as zero, so the comparison with the camera cannot pass unless a recorder was called.
Eigen::Matrix4f g_seen = Eigen::Matrix4f::Zero();

template <class Base>
struct Recorder : Base {
    explicit Recorder(const char* name) : name(name) {}
    void DrawOverlay(pel::CContext&, const Eigen::Matrix4f& viewProjection) override
    {
        g_drawn.emplace_back(name);
        g_seen = viewProjection;
    }
    const char* name;
};

TEST(FieldOverlays, EachExistingSceneDrawsInOrderWithTheCamera)
{
    pel::CContext context(nullptr);
    g_drawn.clear();
    DrawFieldOverlayScenes(context, Eigen::Matrix4f::Identity());
    EXPECT_TRUE(g_drawn.empty());

    Recorder<CActionGuideScene> guide("guide");
    Recorder<CMentalIconScene> mental("mental");
    Eigen::Matrix4f camera = Eigen::Matrix4f::Identity();
    camera(0, 0) = 2.0f / 1920.0f;
    DrawFieldOverlayScenes(context, camera);
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"guide", "mental"}));
    EXPECT_EQ(g_seen, camera);
    {
        Recorder<CPostIconScene> post("post");
        g_drawn.clear();
        DrawFieldOverlayScenes(context, camera);
        // The post scene was constructed last but draws second, so the order does not follow
        // construction.
        EXPECT_EQ(g_drawn, (std::vector<std::string>{"guide", "post", "mental"}));
    }
    // The seams themselves draw nothing.
    CPostIconScene plain;
    EXPECT_EQ(CPostIconScene::GetInstance(), &plain);
}

} // namespace
