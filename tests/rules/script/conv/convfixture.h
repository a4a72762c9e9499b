#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "render/camera/field/cfieldcamera.h"
#include "rules/map/recordingmapscene.h"
#include "rules/script/conv/recordingadvscene.h"
#include "rules/script/farm/farmfixture.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/string/messagetext.h"

namespace convtest {

// Message texts by id while it lives; other ids are empty.
class ScopedTexts {
public:
    explicit ScopedTexts(std::map<uint32_t, std::u16string> texts) : m_texts(std::move(texts))
    {
        SetMessageTextSource(&Lookup, this);
    }
    ~ScopedTexts() { SetMessageTextSource(nullptr, nullptr); }
    ScopedTexts(const ScopedTexts&) = delete;
    ScopedTexts& operator=(const ScopedTexts&) = delete;

private:
    static std::u16string Lookup(uint32_t id, void* user)
    {
        const auto& texts = static_cast<ScopedTexts*>(user)->m_texts;
        const auto it = texts.find(id);
        return it != texts.end() ? it->second : std::u16string();
    }
    std::map<uint32_t, std::u16string> m_texts;
};

// The main game task with the values the commands read.
class FakeMainGame : public CTaskMainGame {
public:
    FakeMainGame() { SetInstance(this); }
    ~FakeMainGame() override { SetInstance(nullptr); }
    uint8_t HasArrivalEvent() const override { return eventFlag; }
    int32_t GetArrivalCellX() const override { return cellX; }
    int32_t GetArrivalCellY() const override { return cellY; }
    int32_t GetArrivalFacing() const override { return facing; }
    void LoadArea(bool /*fromRules*/, bool music) override
    {
        ++loads;
        lastMusic = music;
    }
    CFieldCamera* GetFieldCamera() override { return &camera; }
    bool GetEventDisplayFlag() const override { return eventDisplay; }
    bool IsInEventPhase() const override { return inEventPhase; }
    void EndEventPhase() override { ++eventEnds; }
    void ResumeCharactersInEvent() override { ++resumes; }
    void SetMapPosition(int32_t x, int32_t y) override { mapPositions.push_back({x, y}); }

    CFieldCamera camera;
    bool eventDisplay = false;
    uint8_t eventFlag = 0;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t facing = 0;
    bool lastMusic = false;
    int loads = 0;
    bool inEventPhase = false;
    int eventEnds = 0;
    int resumes = 0;
    std::vector<std::pair<int32_t, int32_t>> mapPositions;
};

// A game with a field scene and a conversation scene, both recording.
class ConvTest : public ::testing::Test {
protected:
    // Loads `source` as script 0 and starts it on the field scene, or
    // directly on the player without one.
    void Load(const std::string& source)
    {
        m_scripts.reset();
        m_scripts = std::make_unique<farmtest::ScopedScripts>(std::vector<std::string>{source});
    }
    void Start(const std::string& source)
    {
        Load(source);
        scene->StartScript(0, 0);
    }
    // Runs the script once on the player alone and gives its step result.
    int32_t RunOnce(const std::string& source)
    {
        Load(source);
        game.Player().StartScript(0, 0);
        return game.Player().Run();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            scene->Step();
        }
    }
    // The pad's buttons pressed this frame and held.
    void Press(uint32_t buttons)
    {
        if (!m_peripheral) {
            m_peripheral = std::make_unique<pel::CPeripheral>();
        }
        m_peripheral->GetPadState(0)->SetState(0, buttons, buttons, 0, 0);
    }
    void NoScene()
    {
        scene.reset();
    }
    std::vector<int32_t> Stack() { return farmtest::Stack(game.Player()); }
    int32_t Request() const { return scene->GetRequestCode(); }

    farmtest::FarmGame game;
    std::unique_ptr<maptest::RecordingMapScene> scene = std::make_unique<maptest::RecordingMapScene>(&game.Data());
    std::unique_ptr<RecordingAdvScene> adv = std::make_unique<RecordingAdvScene>();

private:
    std::unique_ptr<farmtest::ScopedScripts> m_scripts;
    std::unique_ptr<pel::CPeripheral> m_peripheral;
};

} // namespace convtest
