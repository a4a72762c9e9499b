/*
 * Runs the window resize handler and checks its steps through a hook that is called with each
 * step's name. The first test has a device and an application system and looks at the screen
 * texture and the stencil view from inside the hook, so it proves the state between steps as well
 * as the end result. The second gives the application no device, and shows which steps remain and
 * that a live map view adds one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appsystem_fixture.h"
#include "game/scenes/mapview/ctaskfarmmapview.h"
#include "render/device/cdevice.h"
#include "render/manager/crtmanager.h"
#include "render/post/cpostrenderbase.h"
#include "render/texture/ctexture.h"
#include "sys/app/capplication.h"
#include "sys/app/main/cth_appmain.h"
#include "sys/appsystem/cpelappsystem.h"

namespace {

using appsystem_test::AppSystemFixture;

struct ResizeSeen {
    std::vector<std::string> steps;
    uint32_t screenWidth = 0, screenHeight = 0;
    pel::gfx::Ref<pel::gfx::ShaderResourceView> stencil;
};

TEST_F(AppSystemFixture, AResizeRenewsScreenTargetsBeforeTheStencilView)
{
    pel::CDevice* device = pel::GetDevice();
    ASSERT_TRUE(device->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3));
    auto system = std::make_unique<CPelAppSystem>();
    ASSERT_NE(CRTManager::GetInstance(), nullptr);
    pel::CScreenRender* screenPass = system->GetScreenRender();
    ASSERT_NE(screenPass, nullptr);
    // Kept to tell the old view from the new, both inside the hook and afterwards.
    const pel::gfx::Ref<pel::gfx::ShaderResourceView> stencilBefore = screenPass->GetStencilView();
    {
        // Size class 0 follows the screen, 1280 by 720 here, and class 3 does not. The block gives
        // both holders back before the pool is destroyed.
        RenderTargetHolder screen(0, 28), square(3, 28);
        pel::CTexture* oldSquare = GetRenderTargetTexture(square);
        ASSERT_NE(GetRenderTargetTexture(screen), nullptr);
        EXPECT_EQ(GetRenderTargetTexture(screen)->m_width, 1280u);
        const std::string screenName = GetRenderTargetTexture(screen)->GetName();

        ResizeSeen seen;
        pel::AppMainHooks& hooks = pel::GetAppMainHooks();
        hooks.resizeStep = [&](const char* step) {
            seen.steps.emplace_back(step);
            // The hook is called before the step does its work: here the screen texture is already
            // 1600 by 900 while the pass still holds the old stencil view.
            if (seen.steps.back() == "stencil view") {
                pel::CTexture* t = GetRenderTargetTexture(screen);
                seen.screenWidth = t ? t->m_width : 0;
                seen.screenHeight = t ? t->m_height : 0;
                seen.stencil = screenPass->GetStencilView();
            }
        };
        pel::CApplication& app = pel::GetAppWindow();
        app.SetDevice(device);
        pel::HandleResize(app, pel::Rect{0, 0, 1600, 900});
        app.SetDevice(nullptr);
        // The hook captures locals by reference and is global, so it must not outlive them.
        hooks.resizeStep = nullptr;

        EXPECT_EQ(seen.steps, (std::vector<std::string>{"device", "screen targets", "stencil view", "main game"}));
        EXPECT_EQ(seen.screenWidth, 1600u);
        EXPECT_EQ(seen.screenHeight, 900u);
        EXPECT_EQ(seen.stencil, stencilBefore);
        EXPECT_NE(screenPass->GetStencilView(), stencilBefore);
        EXPECT_EQ(device->m_width, 1600u);
        EXPECT_EQ(GetRenderTargetTexture(screen)->GetName(), screenName);
        EXPECT_EQ(GetRenderTargetTexture(square), oldSquare);
    }
    // The pool goes with the application system, before the device.
    system.reset();
    EXPECT_EQ(CRTManager::GetInstance(), nullptr);
    device->Release();
}

TEST_F(AppSystemFixture, AResizeReachesTheFarmMapViewWhileItExists)
{
    std::vector<std::string> steps;
    pel::AppMainHooks& hooks = pel::GetAppMainHooks();
    hooks.resizeStep = [&](const char* step) { steps.emplace_back(step); };
    pel::CApplication& app = pel::GetAppWindow();
    // With no device set, the device and screen target steps are left out.
    pel::HandleResize(app, pel::Rect{0, 0, 1600, 900});
    EXPECT_EQ(steps, (std::vector<std::string>{"stencil view", "main game"}));
    {
        CTaskFarmMapView view;
        steps.clear();
        pel::HandleResize(app, pel::Rect{0, 0, 1600, 900});
        EXPECT_EQ(steps, (std::vector<std::string>{"stencil view", "main game", "farm map view"}));
    }
    hooks.resizeStep = nullptr;
}

} // namespace
