#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/headless.h"
#include "render/device/cbuffer.h"
#include "render/device/cdevice.h"
#include "render/manager/crendermanager.h"
#include "render/manager/crenderscreenshot.h"
#include "render/manager/crtmanager.h"
#include "render/texture/ctexture.h"
#include "storage/scene/scenefactory.h"
#include "sys/app/cframehandoff.h"
#include "sys/app/main/cth_appmain.h"
#include "sys/task/ctaskmng.h"

namespace {

using namespace pel;

constexpr int kDrawingTaskId = 9101;

gfx::Ref<gfx::Shader> g_frameVertexShader;

// One triangle with whatever is bound.
void DrawWithBinds()
{
    gfx::Context* c = GetDevice()->GetContext()->GetContext();
    c->SetShader(gfx::ShaderStage::Vertex, g_frameVertexShader);
    c->SetPrimitiveTopology(gfx::Topology::TriangleList);
    c->Draw(3, 0);
}

class DrawingTask : public CTask {
public:
    void Draw() override { DrawWithBinds(); }
};

// A headless device behind a 1000 x 1000 client area, one pass and one
// drawing task.
class FrameRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = GetDevice();
        ASSERT_TRUE(device->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3));
        device->UpdateLetterboxForClient(1000, 1000);
        log = &gfx::headless::AsHeadless(device->GetGfxDevice())->GetLog();
        std::vector<uint8_t> code;
        gfx::CompileShader("void vs_main() {}", "", "vs_main", "vs_5_0", &code, nullptr);
        device->GetGfxDevice()->CreateShader(gfx::ShaderStage::Vertex, code.data(), code.size(),
                                             &g_frameVertexShader);

        CreateRenderManager();
        CTaskMng::SetTaskFactory(&CreateSceneTask);
        RegisterSceneTask(kDrawingTaskId, []() -> CTask* { return new DrawingTask(); });
        new CTaskMng();
        ASSERT_NE(CTaskMng::CreateTask(kDrawingTaskId, 100), nullptr);
        GetFrameHandoff().Reset();
    }
    void TearDown() override
    {
        delete CTaskMng::GetInstance();
        UnregisterSceneTask(kDrawingTaskId);
        delete CRenderManager::GetInstance();
        g_frameVertexShader.reset();
        device->Release();
        GetFrameHandoff().Reset();
    }

    CDevice* device = nullptr;
    gfx::headless::Log* log = nullptr;
};

TEST_F(FrameRecordTest, EachDrawStepStartsOnTheFrameBinds)
{
    EXPECT_FLOAT_EQ(device->m_letterboxX, 0.0f);
    EXPECT_FLOAT_EQ(device->m_letterboxY, 157.5f);
    EXPECT_FLOAT_EQ(device->m_letterboxWidth, 1280.0f);
    EXPECT_FLOAT_EQ(device->m_letterboxHeight, 405.0f);

    // The pass draws, then leaves another viewport and no targets behind.
    CRenderManager::GetInstance()->SetRenderFunc(
        [] {
            DrawWithBinds();
            gfx::Context* c = GetDevice()->GetContext()->GetContext();
            const gfx::Viewport v{1, 2, 3, 4, 0, 1};
            c->SetViewports(1, &v);
            c->SetRenderTargets(0, nullptr, nullptr);
        },
        0x300C8);
    log->Clear();
    RecordFrame();
    EXPECT_TRUE(GetFrameHandoff().IsFrameReady());

    std::vector<std::string> calls;
    for (const gfx::headless::Record& r : log->Records()) {
        EXPECT_FALSE(r.refused) << r.call << ": " << r.detail;
        calls.push_back(r.call + " " + r.detail);
    }
    const uint64_t depthView = device->GetDefaultDepth()->m_depthView->GetId();
    const std::vector<std::string> binds = {
        "SetRenderTargets 1 targets, depth " + std::to_string(depthView),
        "SetViewports 1",
        "SetScissorRects 1",
        "SetConstantBuffers VS 0+3",
        "SetConstantBuffers GS 0+3",
        "SetConstantBuffers PS 0+3",
    };
    const std::vector<std::string> pass = {"SetShader", "SetPrimitiveTopology", "Draw", "SetViewports",
                                           "SetRenderTargets"};
    const std::vector<std::string> task = {"SetShader", "SetPrimitiveTopology", "Draw"};
    std::vector<std::string> expected = binds;
    const auto addCalls = [&](const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            const std::size_t at = expected.size();
            const bool same = at < calls.size() && calls[at].compare(0, n.size() + 1, n + " ") == 0;
            expected.push_back(same ? calls[at] : n);
        }
    };
    addCalls(pass);
    expected.insert(expected.end(), binds.begin(), binds.end());
    addCalls(task);
    EXPECT_EQ(calls, expected);

    // What the pass and the task each drew with.
    std::vector<uint64_t> constants;
    for (CBuffer* b : {device->GetSharedConstants()[0], device->GetSharedConstants()[1],
                       device->GetSharedConstants()[2]}) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_desc.byteWidth, 65536u);
        constants.push_back(b->m_buffer->GetId());
    }
    const auto draws = log->Draws();
    ASSERT_EQ(draws.size(), 2u);
    for (const gfx::headless::DrawCall& d : draws) {
        ASSERT_EQ(d.pipeline.viewports.size(), 1u);
        const gfx::Viewport& v = d.pipeline.viewports[0];
        EXPECT_FLOAT_EQ(v.x, 0.0f);
        EXPECT_FLOAT_EQ(v.y, 157.5f);
        EXPECT_FLOAT_EQ(v.width, 1280.0f);
        EXPECT_FLOAT_EQ(v.height, 405.0f);
        ASSERT_EQ(d.pipeline.scissors.size(), 1u);
        const gfx::ScissorRect& r = d.pipeline.scissors[0];
        EXPECT_EQ((std::array<int32_t, 4>{r.left, r.top, r.right, r.bottom}), (std::array<int32_t, 4>{0, 0, 1280, 720}));
        EXPECT_EQ(d.pipeline.renderTargets, (std::vector<uint64_t>{device->GetBackBufferView()->GetId()}));
        EXPECT_EQ(d.pipeline.depthStencil, depthView);
        for (const gfx::headless::StageSnapshot& s : d.pipeline.stages) EXPECT_EQ(s.constantBuffers, constants);
    }

    // The shared buffers hold zeros.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gfx::headless::ReadSubresource(device->GetSharedConstants()[2]->m_buffer, 0, &bytes, nullptr));
    EXPECT_EQ(bytes, std::vector<uint8_t>(65536, 0));
}

TEST_F(FrameRecordTest, PresentTakesTheSceneColourFromThePoolOnlyForAPendingCapture)
{
    auto* pool = new CRTManager();
    {
        RenderTargetHolder sceneColor(0, 28);
        CreateRenderScreenShot();
        CRenderScreenShot* shot = CRenderScreenShot::GetInstance();
        CRenderScreenShot::SetSceneColorHolder(&sceneColor);
        CFrameHandoff& handoff = GetFrameHandoff();
        {
            std::lock_guard<std::mutex> lock(handoff.Mutex());
            handoff.SetPresenterRunning(true);
        }
        std::thread present(&PresentThreadMain);
        auto presentOne = [&] {
            RecordFrame();
            handoff.Signal();
            handoff.WaitUntilPresented();
        };
        presentOne();
        presentOne();
        EXPECT_EQ(sceneColor.target, nullptr);
        EXPECT_EQ(pool->GetCreatedCount(), 0u);
        shot->RequestCapture();
        presentOne();
        EXPECT_NE(sceneColor.target, nullptr);
        EXPECT_FALSE(shot->IsCaptureRequested());
        {
            std::lock_guard<std::mutex> lock(handoff.Mutex());
            handoff.SetStopRequested(true);
        }
        handoff.Signal();
        present.join();
        CRenderScreenShot::SetSceneColorHolder(nullptr);
    }
    delete pool;
}

} // namespace
