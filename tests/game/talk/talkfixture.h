#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "fontparam/fontparamwriter.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "platform/gfx/headless.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "support/memoryarc.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/releasedeferred.h"
#include "sys/sound/fakesound.h"
#include "ui/uifixture.h"

namespace talkui {

using pel::uilayout::Layout;
using pel::uilayout::Parameter;

// Texts by id in US English, always ready.
class TalkTexts : public CMessage {
public:
    TalkTexts() { m_language = 1; }
    bool IsReady() override { return ready; }
    void SetLanguageIndex(int language) { m_language = language; }
    std::u16string GetText(uint32_t id) override
    {
        auto it = texts.find(id);
        return it != texts.end() ? it->second : u"...?";
    }
    std::map<uint32_t, std::u16string> texts;
    bool ready = true;
};

// The headless device and UI camera of the layout tests, an archive with
// the models a test adds, the game font, a message store, the sound system
// over the fake kit with the interface bank loaded, a pad and the pointer.
class TalkTest : public uitest::UITest {
protected:
    static constexpr const char* kFontFile = "FOT-SeuratCapiePro-EB_param.bin";
    static constexpr const char* kFontPage = "FOT-SeuratCapiePro-EB_0";

    void SetUp() override
    {
        UITest::SetUp();
        pel::CreateArcMng();
        page = std::make_unique<pel::CTexture>();
        ASSERT_EQ(page->CreatePlain(64, 64, 28, kFontPage), pel::gfx::kOk);
        store = std::make_unique<TalkTexts>();

        audio = fake::StartSoundWithEffects(kit, fake::Bank(kUiSeCount));
        ASSERT_NE(audio, nullptr);

        peripheral = std::make_unique<pel::CPeripheral>();
        pel::SetDeferredReleaser(&TalkTest::Defer);
        Deferred().clear();
    }
    void TearDown() override
    {
        pel::SetDeferredReleaser(nullptr);
        RunDeferred();
        peripheral.reset();
        fake::StopSoundSystem();
        store.reset();
        arc.reset();
        textures.clear();
        page.reset();
        pel::DestroyArcMng();
        UITest::TearDown();
    }

    // The archive of every file added so far.
    void Add(const std::string& name, const Layout& layout) { files[name] = layout.Build(); }
    void Publish()
    {
        arc.reset();
        pel::tools::ArcBuilder b;
        std::vector<pel::fontw::Glyph> glyphs;
        for (char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ")) {
            glyphs.push_back({c, 0, 0, 8, 20, 0, 0, 10 << 4});
        }
        ASSERT_TRUE(b.AddData(kFontFile, 0, pel::fontw::BuildFontParams(false, glyphs)));
        for (const auto& [name, bytes] : files) ASSERT_TRUE(b.AddData(name, 0, bytes));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
    }
    pel::CTexture* Texture(const std::string& name)
    {
        const std::vector<uint8_t> white(4, 255);
        textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name.c_str()));
        pel::RegisterTextureName(textures.back().get(), name);
        return textures.back().get();
    }

    // Interface sounds of that id started since the last call; the
    // interface sound's hold runs out after.
    int Sounds(uint32_t id)
    {
        audio->RunCycle();
        int n = 0;
        for (const auto& i : kit.instances) {
            if (i->index == (id & 0x3FFFFu)) ++n;
        }
        const int fresh = n - seen[id];
        seen[id] = n;
        for (int f = 0; f < 20; ++f) UpdateUiSeHistory();
        return fresh;
    }
    // One frame with these pad bits triggered.
    void Press(uint32_t bits) { peripheral->GetPadState(0)->SetState(0, bits, bits, 0, bits); }

    pel::gfx::headless::Log& Log() { return hd->GetLog(); }
    // The kinds of the draws `draw` makes: meshes and labels are indexed,
    // pictures plain.
    template <class F>
    std::vector<pel::gfx::headless::DrawCall::Kind> DrawKinds(F draw)
    {
        Log().Clear();
        draw();
        std::vector<pel::gfx::headless::DrawCall::Kind> kinds;
        for (const auto& d : Log().Draws()) kinds.push_back(d.kind);
        return kinds;
    }

    static std::vector<void*>& Deferred()
    {
        static std::vector<void*> objects;
        return objects;
    }
    static std::vector<std::pair<void*, void (*)(void*)>>& Pending()
    {
        static std::vector<std::pair<void*, void (*)(void*)>> pending;
        return pending;
    }
    static void Defer(const void*, void* object, void (*destroy)(void*))
    {
        Deferred().push_back(object);
        Pending().push_back({object, destroy});
    }
    static void RunDeferred()
    {
        for (auto& [object, destroy] : Pending()) destroy(object);
        Pending().clear();
    }

    std::map<std::string, std::vector<uint8_t>> files;
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::unique_ptr<pel::CTexture> page;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
    std::unique_ptr<TalkTexts> store;
    fake::Kit kit;
    pel::CXTKAudio* audio = nullptr;
    std::map<uint32_t, int> seen;
    std::unique_ptr<pel::CPeripheral> peripheral;
};

} // namespace talkui
