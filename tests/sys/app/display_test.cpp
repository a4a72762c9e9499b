/*
 * Checks how the application lists, places and switches its display modes, with no real screen.
 * The pure rules (resolution list, border hit test, target rectangle of a mode) run as tables of
 * input and result. The switching tests drive a HeadlessApp, whose window reports its place and
 * style and whose fake device records the resize calls. Modes are plain numbers: 0 windowed, 1
 * exclusive full screen, 2 borderless over the monitor, 3 centred on the monitor, 4 a window whose
 * borders the application hit-tests itself. The last test uses the shared device from GetDevice
 * instead of the fake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "render/device/cdevice.h"

using namespace pel;
using namespace pel::platform;
using apptest::HeadlessApp;

namespace {

// The services are static and outlive a test's application, so they are emptied before and after
// each test; otherwise what one test installs would still answer in the next.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { CApplication::Services() = AppServices{}; }
    void TearDown() override { CApplication::Services() = AppServices{}; }
};

// Reduces the entries to their labels, so that one comparison checks both which modes are listed
// and their order.
std::vector<std::string> Labels(const std::vector<ResolutionEntry>& list)
{
    std::vector<std::string> out;
    for (const auto& e : list) {
        out.push_back(e.label);
    }
    return out;
}

TEST_F(DisplayTest, SetupOffersTheNearSixteenByNineModesByWidth)
{
    HeadlessApp h;
    // The fake device offers seven modes. 800 x 600 is below the minimum, and of the six left 1280
    // x 1024 (1.25 against 1.778) lies farthest from 16:9, so it misses the five places.
    h.app.SetupDisplayModes(5, 16.0f / 9.0f, 1280, 720);
    const std::vector<std::string> expected = {"1280 x 720", "1366 x 768", "1600 x 900", "1920 x 1080",
                                               "2560 x 1440"};
    EXPECT_EQ(Labels(h.app.GetResolutions()), expected);
    EXPECT_EQ(h.app.GetResolutions()[1].width, 1366u);
    EXPECT_EQ(h.app.GetResolutions()[1].height, 768u);
    // 1366 / 768 is 1.77865, about 0.00087 above 16:9; the tolerance is fine enough to tell that
    // from 0.
    EXPECT_NEAR(h.app.GetResolutions()[1].aspectDistance, 1366.0f / 768.0f - 16.0f / 9.0f, 1e-6);
}

TEST_F(DisplayTest, ResolutionListRules)
{
    struct Row {
        const char* name;
        std::vector<DeviceModeSize> modes;
        int count, minW, minH;
        std::vector<std::string> expected;
    };
    // Two steps show here: the aspect decides which modes get the count places, then those chosen
    // are sorted by width and height. In the second row a minimum width of 0 switches off the
    // height limit too, so 800 x 600 stays although 600 is below 720.
    const std::vector<Row> rows = {
        {"repeated sizes count once", {{1920, 1080}, {1920, 1080}, {1280, 720}}, 5, 1280, 720,
         {"1280 x 720", "1920 x 1080"}},
        {"a zero minimum takes everything", {{800, 600}, {1280, 720}}, 5, 0, 720, {"800 x 600", "1280 x 720"}},
        {"nearest aspect wins the places", {{1280, 1024}, {1920, 1080}, {1600, 1200}}, 1, 0, 0, {"1920 x 1080"}},
        {"equal widths by height", {{1280, 800}, {1280, 720}, {1280, 768}}, 5, 0, 0,
         {"1280 x 720", "1280 x 768", "1280 x 800"}},
        {"nothing listed", {}, 5, 1280, 720, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Labels(BuildResolutionList(row.modes, row.count, 16.0f / 9.0f, row.minW, row.minH)), row.expected);
    }
}

TEST_F(DisplayTest, ModeFourHitTestTable)
{
    struct Row {
        int x, y, expected;
    };
    const int w = 1280, h = 720;
    // The corners and edges pin the border exactly: x from 0 to 6 is left and 7 is not, while 1274
    // is right and 1273 is not. That makes seven pixels at the left and top but six at the right
    // and bottom. Corners win over edges, and everything inside counts as caption.
    const Row rows[] = {
        {0, 0, kHtTopLeft},         {6, 6, kHtTopLeft},         {7, 7, kHtCaption},      {640, 360, kHtCaption},
        {1274, 714, kHtBottomRight}, {1279, 719, kHtBottomRight}, {0, 714, kHtBottomLeft}, {6, 719, kHtBottomLeft},
        {1274, 0, kHtTopRight},      {1279, 6, kHtTopRight},      {3, 300, kHtLeft},       {1276, 300, kHtRight},
        {600, 2, kHtTop},            {600, 716, kHtBottom},       {7, 713, kHtCaption},    {1273, 7, kHtCaption},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ModeFourHitTest(row.x, row.y, w, h), row.expected) << row.x << "," << row.y;
    }
}

TEST_F(DisplayTest, HitTestMessageOnlyInModeFour)
{
    HeadlessApp h;
    Message m = MakeMessage(kMsgNcHitTest);
    m.x = 2;
    m.y = 2;
    // The same point that is a corner in mode 4 is plain client area while the window is in mode
    // 0.
    EXPECT_EQ(h.app.WindowProc(m), kHtClient);
    h.app.SetDisplayMode(4, 1280, 720);
    ASSERT_EQ(h.app.GetDisplayMode(), 4);
    EXPECT_EQ(h.app.WindowProc(m), kHtTopLeft);
    m.x = 600;
    m.y = 300;
    EXPECT_EQ(h.app.WindowProc(m), kHtCaption);
}

TEST_F(DisplayTest, TargetRectanglesOnAFakeMonitor)
{
    struct Row {
        int mode, w, h;
        bool has;
        Rect rect;
        bool client;
    };
    // The saved rectangle is 1280 x 720, the size that mode 0 falls back to when either the width
    // or the height asked for is 0.
    const Rect saved{100, 100, 1380, 820};
    const Rect monitor{0, 0, 1920, 1080};
    // Modes 0 and 4 keep the saved top left corner: 100 + 1600 gives 1700. Mode 3 centres: (1920 -
    // 1280) / 2 is 320 and (1080 - 720) / 2 is 180. A size larger than the monitor starts at its
    // corner instead of at a negative offset. Mode 1 yields no rectangle, nor does a number past
    // 4.
    const Row rows[] = {
        {0, 0, 0, true, saved, true},
        {0, 1600, 900, true, {100, 100, 1700, 1000}, true},
        {0, 1600, 0, true, saved, true},
        {1, 1920, 1080, false, {}, false},
        {2, 0, 0, true, monitor, false},
        {2, 800, 600, true, monitor, false},
        {3, 1280, 720, true, {320, 180, 1600, 900}, false},
        {3, 0, 0, true, {320, 180, 1600, 900}, false},
        {3, 2560, 1440, true, {0, 0, 2560, 1440}, false},
        {4, 1600, 900, true, {100, 100, 1700, 1000}, true},
        {5, 0, 0, false, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("mode " + std::to_string(row.mode) + " " + std::to_string(row.w));
        Rect out;
        bool client = true;
        EXPECT_EQ(DisplayModeTargetRect(row.mode, row.w, row.h, saved, monitor, out, client), row.has);
        // The outputs are compared only when the function reports a rectangle; they carry no
        // promise otherwise.
        if (row.has) {
            EXPECT_EQ(out, row.rect);
            EXPECT_EQ(client, row.client);
        }
    }
    // A monitor not at the origin.
    Rect out;
    // Starts as the other value from what the first table expects of mode 0. The monitor's own
    // origin has to be added: 1920 + (1280 - 800) / 2 is 2160, and (1024 - 600) / 2 is 212.
    bool client = false;
    DisplayModeTargetRect(3, 800, 600, saved, Rect{1920, 0, 3200, 1024}, out, client);
    EXPECT_EQ(out, (Rect{2160, 212, 2960, 812}));
}

TEST_F(DisplayTest, SwitchingModesMovesAndRestylesTheWindow)
{
    HeadlessApp h;
    h.headless->ShowWindow(true);
    h.Pump();
    // Moves the window and also sets the rectangle that the later return to mode 0, asked for
    // without a size, goes back to.
    h.app.RestoreWindowRect(Rect{200, 150, 1480, 870});
    EXPECT_EQ(h.headless->GetClientRectOnScreen(), (Rect{200, 150, 1480, 870}));

    // Borderless over the monitor.
    EXPECT_EQ(h.app.SetDisplayMode(2, 0, 0), kResultOk);
    EXPECT_TRUE(h.headless->GetStyle() & kStylePopup);
    EXPECT_EQ(h.headless->GetClientRectOnScreen(), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(h.app.GetDisplayMode(), 2);
    EXPECT_TRUE(h.device.resizes.empty()) << "no full-screen change, no resize message";

    // Back to windowed: a sizable frame, the saved rectangle as client area.
    EXPECT_EQ(h.app.SetDisplayMode(0, 0, 0), kResultOk);
    uint32_t style = h.headless->GetStyle();
    EXPECT_FALSE(style & kStylePopup);
    EXPECT_TRUE(style & kStyleThickFrame);
    EXPECT_TRUE(style & kStyleCaption);
    // Going borderless must not overwrite the saved rectangle, or the window would come back at
    // monitor size.
    EXPECT_EQ(h.headless->GetClientRectOnScreen(), (Rect{200, 150, 1480, 870}));
    EXPECT_EQ(h.app.GetDisplayMode(), 0);

    // Exclusive full screen: the size snaps to a device mode, message 1127 carries it.
    EXPECT_EQ(h.app.SetDisplayMode(1, 1300, 730), kResultOk);
    ASSERT_EQ(h.device.resizes.size(), 1u);
    // 1300 x 730 is no device mode; the smallest one larger in both directions is 1366 x 768. The
    // leading 0 is the match flag, passed as false.
    EXPECT_EQ(h.device.resizes[0], (apptest::FakeDevice::ResizeCall{0, 1366, 768}));
    EXPECT_TRUE(h.device.fullscreen);
    EXPECT_EQ(h.app.GetDisplayMode(), 1);

    // Leaving full screen sends 1127 again with the state off.
    EXPECT_EQ(h.app.SetDisplayMode(3, 1280, 720), kResultOk);
    EXPECT_FALSE(h.device.fullscreen);
    EXPECT_EQ(h.headless->GetClientRectOnScreen(), (Rect{320, 180, 1600, 900}));
    EXPECT_EQ(h.app.GetDisplayMode(), 3);
    // The bit must be clear after a finished switch, since a set bit makes SetDisplayMode refuse
    // the next one.
    EXPECT_EQ(h.app.TestStateBits(CApplication::kStateModeChange), 0u);
}

TEST_F(DisplayTest, SwitchRefusals)
{
    HeadlessApp h;
    h.device.ready = false;
    EXPECT_EQ(h.app.SetDisplayMode(2, 0, 0), kResultFail);
    EXPECT_EQ(h.app.GetDisplayMode(), 0) << "no ready device reads as windowed";
    h.device.ready = true;
    // Set by hand to stand for a switch that is still running, which would otherwise have to be
    // caught halfway.
    h.app.SetStateBits(CApplication::kStateModeChange);
    EXPECT_EQ(h.app.SetDisplayMode(2, 0, 0), kResultFail) << "a change is in progress";
    h.app.ClearStateBits(CApplication::kStateModeChange);

    // The pending request is consumed even when it is refused.
    h.device.ready = false;
    // ApplyPendingDisplayMode returns true for having taken a request, not for a successful
    // switch. The request goes back to -1 either way, so a refused one is not tried again on the
    // next call.
    h.app.RequestDisplayMode(2, 0, 0);
    EXPECT_TRUE(h.app.ApplyPendingDisplayMode());
    EXPECT_EQ(h.app.GetPendingDisplayMode(), -1);
    EXPECT_FALSE(h.app.ApplyPendingDisplayMode());
    h.app.RequestDisplayMode(5, 0, 0);
    h.app.RequestDisplayMode(-1, 0, 0);
    EXPECT_EQ(h.app.GetPendingDisplayMode(), -1) << "modes outside 0-4 are ignored";
}

TEST_F(DisplayTest, ResizeMessageWithoutAWindowLeavesFail)
{
    HeadlessApp h;
    h.app.GetWindowSystem()->DestroyWindow();
    CApplication::ResizeRequest request{1, 0, 1280, 720};
    // Both values start opposite to what a delivered or unwritten message would leave: the result
    // is already a failure, so a sender that reads it without a window sees the failure, and
    // delivered has to be actively set to false.
    int32_t result = kResultFail;
    bool delivered = true;
    h.app.GetWindowSystem()->SendMessage(CApplication::kMsgResizeDevice, reinterpret_cast<uintptr_t>(&request),
                                         reinterpret_cast<intptr_t>(&result), &delivered);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(result, kResultFail);
    EXPECT_TRUE(h.device.resizes.empty());
}

TEST_F(DisplayTest, WindowRectangleForSave)
{
    HeadlessApp h;
    Rect out;
    EXPECT_TRUE(h.app.GetWindowRectForSave(out));
    EXPECT_EQ(out, h.headless->GetClientRectOnScreen());

    h.Send([] {
        Message m = MakeMessage(kMsgSize, kSizeMinimized);
        return m;
    }());
    // Cleared so that the rectangle from the first call cannot be mistaken for a new answer.
    out = Rect{};
    EXPECT_FALSE(h.app.GetWindowRectForSave(out)) << "a minimised window reports nothing";
    h.headless->Restore();
    h.Pump();

    h.app.SetDisplayMode(2, 0, 0);
    EXPECT_FALSE(h.app.GetWindowRectForSave(out)) << "borderless over the monitor is not saved";
    h.app.SetDisplayMode(4, 1000, 600);
    EXPECT_TRUE(h.app.GetWindowRectForSave(out));
    EXPECT_EQ(out.Width(), 1000);
}

TEST_F(DisplayTest, RestoreIgnoresRectanglesOffEveryMonitor)
{
    HeadlessApp h;
    // Two monitors side by side, covering x from 0 to 3200; 4000 to 5000 therefore touches
    // neither.
    h.headless->SetMonitors({Rect{0, 0, 1920, 1080}, Rect{1920, 0, 3200, 1024}});
    const Rect before = h.headless->GetClientRectOnScreen();
    h.app.RestoreWindowRect(Rect{4000, 100, 5000, 800});
    EXPECT_EQ(h.headless->GetClientRectOnScreen(), before);
    // An empty rectangle is ignored as well, although its corner lies on the first monitor.
    h.app.RestoreWindowRect(Rect{0, 0, 0, 0});
    EXPECT_EQ(h.headless->GetClientRectOnScreen(), before);
    // Only 200 of its 500 pixels in width are on the second monitor. Touching one is enough, and
    // the rectangle is kept whole, not clipped or moved.
    h.app.RestoreWindowRect(Rect{3000, 100, 3500, 500});
    EXPECT_EQ(h.headless->GetClientRectOnScreen(), (Rect{3000, 100, 3500, 500}));
    EXPECT_EQ(h.app.GetSavedWindowRect(), (Rect{3000, 100, 3500, 500}));
}

TEST(NullDevice, ReadyWithAFixedModeListAndSnapping)
{
    CDevice* device = GetDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(GetDevice(), device);
    EXPECT_FALSE(device->IsReady());
    // GetDevice hands out a device that is not ready yet; Init makes it so and sets the 1280 x 720
    // target that Resize starts from below.
    EXPECT_TRUE(device->Init(nullptr, 1280, 720, 8, 28, 45, 0, 2, 0, 3));
    EXPECT_TRUE(device->IsReady());
    EXPECT_FALSE(device->GetDisplayModeSizes().empty());

    struct Row {
        int w, h;
        int result, outW, outH;
    };
    // Without an exact match a mode must be larger in both directions. 1280 x 700 therefore passes
    // over 1280 x 720, equal in width, and takes 1366 x 768. When nothing is large enough the
    // answer is 1 and the size stays as given.
    const Row rows[] = {
        {1280, 720, 0, 1280, 720},   {1300, 730, 0, 1366, 768},  {1280, 700, 0, 1366, 768},
        {4000, 3000, 1, 4000, 3000}, {1, 1, 0, 800, 600},
    };
    for (const Row& row : rows) {
        int w = row.w, h = row.h;
        EXPECT_EQ(device->SnapToDisplayMode(w, h), row.result) << row.w << "x" << row.h;
        EXPECT_EQ(w, row.outW);
        EXPECT_EQ(h, row.outH);
    }
    // With an empty list there is nothing to snap to, which gives the same answer as a size that
    // is too large.
    device->SetDisplayModes({});
    int w = 5, h = 5;
    EXPECT_EQ(device->SnapToDisplayMode(w, h), 1);

    // A 0 keeps the current value of that side: the width stays 1280 while the height becomes
    // 1024.
    EXPECT_EQ(device->Resize(false, 0, 1024), kResultOk);
    EXPECT_EQ(device->GetTargetWidth(), 1280);
    EXPECT_EQ(device->GetTargetHeight(), 1024);
    EXPECT_EQ(device->SetFullscreenState(true), kResultOk);
    EXPECT_TRUE(device->GetFullscreenState());
    device->Release();
    EXPECT_FALSE(HasDevice());
}

} // namespace
