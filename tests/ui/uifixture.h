#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gfx/headless.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/model/modelfixture.h"
#include "ui/cuimodel.h"
#include "zem/uilayout.h"

namespace uitest {

// The headless device with the 1920 x 1080 back buffer of the screens, the
// program every layout material names (all seven parameters) and the
// scene's UI camera: orthographic, one layout unit 100 pixels.
class UITest : public modeltest::ModelTest {
protected:
    static constexpr const char* kProgram = "ui_layout";

    void SetUp() override
    {
        if (pel::HasDevice()) pel::GetDevice()->Release();
        device = pel::GetDevice();
        ASSERT_TRUE(device->Init(nullptr, 1920, 1080, 8, 28, 45, 0, 2, 0, 3));
        hd = pel::gfx::headless::AsHeadless(device->GetGfxDevice());
        ASSERT_NE(hd, nullptr);
        ctx = device->GetContext();
        modeltest::ProgramDesc d{kProgram};
        d.uniformSize = 64;
        d.uniforms = {{"BaseColor", 0, 16, 0}, {"BaseAlpha", 16, 4, 0}, {"AddColor", 32, 16, 0},
                      {"UTrans", 48, 4, 0},    {"VTrans", 52, 4, 0},    {"UScale", 56, 4, 0},
                      {"VScale", 60, 4, 0}};
        Program(d);
        camera.Setup(1920, 1080, pel::CUICamera::kModeOrtho);
        camera.m_zoom = 100.0f;
        camera.UpdateAll();
        previousCamera = pel::currentUICamera;
        pel::currentUICamera = &camera;
    }
    void TearDown() override
    {
        pel::currentUICamera = previousCamera;
        models.clear();
        images.clear();
        modeltest::ModelTest::TearDown();
    }

    // A model of the layout with its world matrices up to date; it lives
    // as long as the test.
    pel::CUIModel& Load(const pel::uilayout::Layout& layout)
    {
        images.push_back(std::make_unique<pel::zemw::Bytes>(layout.Build()));
        models.push_back(std::make_unique<pel::CUIModel>(pel::zem::Bytes(*images.back())));
        models.back()->UpdateTransforms(nullptr, true);
        return *models.back();
    }

    pel::CUICamera camera;
    pel::CUICamera* previousCamera = nullptr;
    std::vector<std::unique_ptr<pel::zemw::Bytes>> images;
    std::vector<std::unique_ptr<pel::CUIModel>> models;
};

} // namespace uitest
