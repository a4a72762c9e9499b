/*
 * Records frames on a headless device and judges them by the calls and draws in that device's log,
 * not by a picture. The fixture brings up device, render manager and task manager with one drawing
 * task, and each test then drives RecordFrame. The first test stays on its own thread and compares
 * the frame's whole call list. The second passes recorded frames through the shared frame handoff
 * to a present thread and looks at what is drawn after each Present.
 */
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
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"
#include "storage/scene/scenefactory.h"
#include "sys/app/cframehandoff.h"
#include "sys/app/main/cth_appmain.h"
#include "sys/task/ctaskmng.h"

namespace {

using namespace pel;

constexpr int kDrawingTaskId = 9101;

// At namespace scope because the pass's lambda and the task, which its factory makes without
// arguments, both reach it through DrawWithBinds.
gfx::Ref<gfx::Shader> g_frameVertexShader;

// One triangle with whatever is bound.
void DrawWithBinds()
{
    gfx::Context* c = GetDevice()->GetContext()->GetContext();
    // Only shader and topology are set here, so the viewport, scissor, targets and constants in a
    // draw's snapshot are the ones the frame had bound.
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
        // The pointer is not kept: the manager is reached through GetInstance, and TearDown
        // deletes it that way.
        new CTaskMng();
        ASSERT_NE(CTaskMng::CreateTask(kDrawingTaskId, 100), nullptr);
        GetFrameHandoff().Reset();
    }
    void TearDown() override
    {
        // The tasks go first, while the render manager and device they draw with still exist; the
        // shader reference is dropped before the device that made it is released.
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
    // The 1280 x 720 picture fitted to a 1000 wide client is 562.5 high, 0.5625 of the client's
    // height. In back buffer units that is 720 * 0.5625 = 405, and (720 - 405) / 2 = 157.5 is left
    // above it.
    EXPECT_FLOAT_EQ(device->m_letterboxY, 157.5f);
    EXPECT_FLOAT_EQ(device->m_letterboxWidth, 1280.0f);
    EXPECT_FLOAT_EQ(device->m_letterboxHeight, 405.0f);

    // The pass draws, then leaves another viewport and no targets behind.
    CRenderManager::GetInstance()->SetRenderFunc(
        [] {
            DrawWithBinds();
            gfx::Context* c = GetDevice()->GetContext()->GetContext();
            // Values unlike the letterbox, so a task drawn without fresh binds would fail the
            // viewport check below.
            const gfx::Viewport v{1, 2, 3, 4, 0, 1};
            c->SetViewports(1, &v);
            c->SetRenderTargets(0, nullptr, nullptr);
        },
        0x300C8);
    // Drops the calls made during set-up, so that the list starts with the frame's first bind.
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
    // For these calls only name and order count. The entry at the same index lends its detail if
    // it starts with the name and a space; otherwise the bare name is added, which can't equal a
    // logged line and so fails the comparison. After the six binds, "SetShader" is held against
    // calls[6]. The space keeps "Draw" from matching a longer name.
    const auto addCalls = [&](const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            const std::size_t at = expected.size();
            const bool same = at < calls.size() && calls[at].compare(0, n.size() + 1, n + " ") == 0;
            expected.push_back(same ? calls[at] : n);
        }
    };
    addCalls(pass);
    // The same six binds must come again between pass and task, which makes 6 + 5 + 6 + 3 = 20
    // calls.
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
    // Each draw carries the pipeline as it was at that moment, so what the pass changed after its
    // draw does not show in its own entry.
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
        // The scissor covers the whole back buffer; only the viewport is letterboxed.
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

// A program with a vertex stage, registered under the copy pass's name.
void RegisterCopyProgram()
{
    static const char kSource[] = R"(
struct VsIn { float3 position : POSITION; float2 texcoord : TEXCOORD; };
struct PsIn { float4 position : SV_POSITION; float2 texcoord : TEXCOORD0; };
PsIn vs_main(VsIn input) { PsIn output; return output; }
float4 ps_main(PsIn input) : SV_TARGET { return float4(0.0, 0.0, 0.0, 1.0); }
)";
    auto* program = new CShader(kSource, "vs_main", nullptr, "ps_main", nullptr, 0);
    program->SetName("SMAACopy");
}

TEST_F(FrameRecordTest, PresentCapturesTheSceneColourOnlyForAPendingRequest)
{
    auto* pool = new CRTManager();
    RegisterCopyProgram();
    {
        // Declared inside the inner scope so that the holder is gone before the pool is deleted.
        RenderTargetHolder sceneColor(0, 28);
        CreateRenderScreenShot();
        CRenderScreenShot* shot = CRenderScreenShot::GetInstance();
        ASSERT_NE(shot, nullptr);
        CRenderScreenShot::SetSceneColorHolder(&sceneColor);
        CFrameHandoff& handoff = GetFrameHandoff();
        {
            std::lock_guard<std::mutex> lock(handoff.Mutex());
            handoff.SetPresenterRunning(true);
        }
        std::thread present(&PresentThreadMain);
        // Returns only once the frame has been presented, so the checks that follow can read the
        // log and the holders from this thread.
        auto presentOne = [&] {
            RecordFrame();
            handoff.Signal();
            handoff.WaitUntilPresented();
        };
        // The draws after the latest present.
        auto drawsAfterPresent = [&] {
            // Each Present empties the list, so the frame's own draws, logged before it, fall
            // away: task draw, Present, copy draw leaves one. The shared pointers keep the draws
            // alive if the log is cleared.
            std::vector<std::shared_ptr<const gfx::headless::DrawCall>> draws;
            for (const auto& r : log->Records()) {
                if (r.call == "Present") draws.clear();
                if (r.draw) draws.push_back(r.draw);
            }
            return draws;
        };
        presentOne();
        presentOne();
        EXPECT_EQ(sceneColor.target, nullptr);
        EXPECT_EQ(shot->GetCaptureHolder().target, nullptr);
        // Without a request not even a render target is made; the scene colour is created on
        // demand.
        EXPECT_EQ(pool->GetCreatedCount(), 0u);
        EXPECT_TRUE(drawsAfterPresent().empty());

        shot->RequestCapture();
        log->Clear();
        presentOne();
        ASSERT_NE(sceneColor.target, nullptr);
        EXPECT_FALSE(shot->IsCaptureRequested());
        CTexture* picture = shot->GetCaptureTexture();
        ASSERT_NE(picture, nullptr);
        const auto draws = drawsAfterPresent();
        ASSERT_EQ(draws.size(), 1u);
        // Four vertices tell the copy from the task's draw of three.
        EXPECT_EQ(draws[0]->count, 4u);
        EXPECT_EQ(draws[0]->pipeline.renderTargets, (std::vector<uint64_t>{picture->m_targetView->GetId()}));
        const auto& views = draws[0]->pipeline.stages[static_cast<int>(gfx::ShaderStage::Pixel)].shaderResources;
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views[0], sceneColor.target->texture->m_resourceView->GetId());
        ASSERT_EQ(draws[0]->pipeline.viewports.size(), 1u);
        EXPECT_FLOAT_EQ(draws[0]->pipeline.viewports[0].x, 0.0f);
        // The picture is taken at the full 1280 x 720, without the letterbox the frame was drawn
        // with.
        EXPECT_FLOAT_EQ(draws[0]->pipeline.viewports[0].width, 1280.0f);
        EXPECT_FLOAT_EQ(draws[0]->pipeline.viewports[0].height, 720.0f);
        std::vector<std::string> clears;
        // The trailing space keeps id 7 from matching a clear of view 71.
        const std::string prefix = std::to_string(picture->m_targetView->GetId()) + " ";
        for (const auto& r : log->Records()) {
            if (r.call == "ClearRenderTargetView" && r.detail.rfind(prefix, 0) == 0) clears.push_back(r.detail);
        }
        EXPECT_EQ(clears, (std::vector<std::string>{prefix + "(1, 0, 0, 1)", prefix + "(0, 0, 0, 0)"}));

        // No new request: nothing is drawn after the present.
        presentOne();
        EXPECT_TRUE(drawsAfterPresent().empty());
        {
            std::lock_guard<std::mutex> lock(handoff.Mutex());
            handoff.SetStopRequested(true);
        }
        // Wakes the present thread so that it sees the stop request; join waits for it to end.
        handoff.Signal();
        present.join();
        // The holder is a local, so the pointer to it is taken back before the scope ends, and
        // after the join, when the present thread can no longer use it.
        CRenderScreenShot::SetSceneColorHolder(nullptr);
        DestroyRenderScreenShot();
    }
    delete pool;
}

} // namespace
