/*
 * Sets up a headless stage for scene tests and supplies doubles that count calls in place of real
 * drawing. SceneTest builds a temporary resource tree, an archive of three one-mesh layouts and
 * scripted input devices, and TearDown takes them apart so that users go before what they use. A
 * test then creates a TestScene, which loads layouts through the global archive manager and swaps
 * in a CountingGuide once loaded. The archive manager, input backend and glyph atlas are global
 * state, so TearDown has to clear them before the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "disc/arcbuilder.h"
#include "platform/input/pinput.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/content/content_fixture.h"
#include "storage/resource/resourcepath.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuibutton.h"
#include "ui/cuicontrol.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"
#include "ui/uifixture.h"

namespace scenetest {

using pel::uilayout::Layout;

// One node with one mesh.
inline Layout OneMeshLayout(const std::string& node)
{
    Layout l;
    l.AddMesh(l.AddNode(node), {0, 0, 0}, {1, 1, 0}, {{"BaseAlpha", {1.0f}}});
    return l;
}

// The glyph atlas, counting its device choices and glyph writes.
class CountingIcons : public CKeyIconMng {
public:
    // The base choice still runs after the count, so the device state stays real; SetGlyph, by
    // contrast, drops the write.
    void UpdateDevice() override
    {
        ++deviceUpdates;
        CKeyIconMng::UpdateDevice();
    }
    void SetGlyph(pel::CBone*, int, float, float) override { ++glyphs; }
    int deviceUpdates = 0;
    int glyphs = 0;
};

// Refresh and UpdateSlide only count, while PushGuide still records the type at the front of
// m_types, so the newest guide can be read first.
class CountingGuide : public CBtnGuide {
public:
    using CBtnGuide::CBtnGuide;
    void Refresh() override { ++refreshes; }
    void UpdateSlide() override { ++slides; }
    void PushGuide(int32_t type) override { m_types.push_front(type); }
    int refreshes = 0;
    int slides = 0;
};

// A window object that counts its updates and draws.
class CountingObj : public CRUIBaseObj {
public:
    using CRUIBaseObj::CRUIBaseObj;
    void Update(float) override { ++updates; }
    void Draw(pel::CContext&, const pel::geom::Camera&) override { ++draws; }
    int updates = 0;
    int draws = 0;
};

// A control that counts its draws.
class CountingControl : public pel::CUIControl {
public:
    CountingControl() { SetVisible(true); }
    void Draw(pel::CContext&, const pel::geom::Camera&) override { ++draws; }
    int draws = 0;
};

// A scene whose OnLoaded is counted and, with the guide byte, replaces the
// guide by a counting one.
class TestScene : public CRUIBaseScene {
public:
    explicit TestScene(Options options = {}) : CRUIBaseScene(options) {}
    void OnLoaded() override
    {
        // The base has to run first: the guide it leaves behind decides whether a counting one is
        // put in its place.
        CRUIBaseScene::OnLoaded();
        ++loaded;
        if (GetButtonGuide() != nullptr) {
            auto g = std::make_unique<CountingGuide>(this);
            // The raw pointer is taken before the move hands ownership to the scene, so it may be
            // used only while the scene keeps this guide.
            guide = g.get();
            SetButtonGuide(std::move(g));
        }
    }
    int loaded = 0;
    CountingGuide* guide = nullptr;
};

// The headless device and UI camera, an archive of layouts, the first pad
// state and the glyph atlas.
class SceneTest : public uitest::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // mkdtemp rewrites the X characters in place, which needs a writable array and gives each
        // test its own directory.
        char pattern[] = "/tmp/pel_uiscene_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        pel::ResourceRoots roots;
        roots.looseRoot = (dir / "loose").string() + "/";
        roots.discImagePath = (dir / "bin" / "./disc").string();
        roots.developmentImagePath = (dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        pel::CloseDiscImage();
        pel::OpenDiscImage();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        for (const char* name : {"win_a", "win_b", "win_c"}) {
            ASSERT_TRUE(b.AddData(std::string(name) + ".zem", 0, OneMeshLayout(name).Build()));
        }
        content_test::WriteBytes(dir / "loose" / "ui.arc", b.Build());
        arc = std::make_unique<pel::CArc>(pel::GetResourcePath("ui.arc", false));
        ASSERT_TRUE(arc->IsLoaded());
        pel::CArcMng::GetInstance()->AddArc(arc.get());

        // The backend is installed before the devices are created, and TearDown destroys the
        // devices before it clears the backend.
        pel::platform::SetInputBackend(&backend);
        touch = std::make_unique<pel::CTouch>();
        controller = std::make_unique<pel::CController>();
        peripheral = std::make_unique<pel::CPeripheral>();
        icons = new CountingIcons();
        if (pel::IsTalkInputMode()) pel::LeaveTalkInputMode();
    }
    void TearDown() override
    {
        if (pel::IsTalkInputMode()) pel::LeaveTalkInputMode();
        delete CKeyIconMng::GetInstance();
        peripheral.reset();
        controller.reset();
        touch.reset();
        pel::platform::SetInputBackend(nullptr);
        // A failed assertion in SetUp still leads here, so arc may be null. The manager was given
        // a raw pointer, hence the removal before the reset.
        if (arc) pel::CArcMng::GetInstance()->RemoveArc(arc.get());
        arc.reset();
        pel::DestroyArcMng();
        pel::CloseDiscImage();
        // Passing an error_code makes a failed removal return quietly instead of throwing out of
        // TearDown.
        std::error_code ec;
        content_test::fs::remove_all(dir, ec);
        UITest::TearDown();
    }
    pel::CControllerOld& Pad() { return *peripheral->GetPadState(0); }

    content_test::fs::path dir;
    std::unique_ptr<pel::CArc> arc;
    pel::platform::ScriptedInput backend;
    std::unique_ptr<pel::CTouch> touch;
    std::unique_ptr<pel::CController> controller;
    std::unique_ptr<pel::CPeripheral> peripheral;
    CountingIcons* icons = nullptr;
};

} // namespace scenetest
