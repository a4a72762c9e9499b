#pragma once

// The field scene's body, shared by the scene's two source files.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/ctasklist.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/menuwindow.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/namebuffer.h"
#include "rules/runtime/registerblock.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/transferqueue.h"
#include "rules/runtime/watchwindow.h"
#include "rules/state/calendar.h"
#include "rules/state/messagereplacer.h"

namespace FARMMAIN::MAP {

class MapScene::Implement {
public:
    static constexpr int kSoundPlayerCount = 5;

    // The world map's generators (worldmapgenerators.h).
    class Generator_ReturnFromWorldMap;
    class WorldMapGenerator;

    Implement(MapScene& owner, FarmMainData* data, const MapSceneStart& start);
    // The main scene's script player; null without a main scene.
    static cPlayerFarm* MainPlayer();
    static void PushToScript(int32_t value);
    virtual ~Implement();
    // Everything the body owns, in order; the body is left empty.
    void Release();

    Implement(const Implement&) = delete;
    Implement& operator=(const Implement&) = delete;

    std::unique_ptr<SceneGenerator> Start();
    std::unique_ptr<SceneGenerator> Update();
    // One step of a running script; at its end the next queued script, or
    // the field is free again.
    void RunScript();
    // Starts a script on the main scene's player with the map frozen.
    void BeginScript(int32_t script, int32_t param);
    void ScreenFade(int32_t type, int32_t speed, bool out, bool refresh);
    void AdvanceDay();

    // Tests the wait of the request code and, once it holds, goes back to
    // the script.
    void HandleRequest();
    void Freeze();
    void Unfreeze();
    void CreateMessageWindow();
    // The clock window, its date and time, and today's weather.
    void ShowClock(bool animated);
    void ShowDateTime();
    bool IsClockWindowAllowed() const;

    TransferQueue transfers;
    RegisterBlock registers;
    std::unique_ptr<HandheldSound::VSyncTask> vsync;
    cTaskList tasks;
    int32_t awaitedTaskA = 0;
    int32_t awaitedTaskB = 0;
    MapScene& owner;
    FarmMainData* data;
    MapSceneStart start;
    int32_t request = kRequestIdle;
    std::unique_ptr<HardwareFade::Task> fade;
    std::unique_ptr<SceneGenerator> pending;
    std::unique_ptr<FarmMainMapManager_Implement> manager;
    MessageWindow window;
    std::unique_ptr<MessageReplacer> replacer;
    std::unique_ptr<WatchWindow> clock;
    std::unique_ptr<MenuWindow> menu;
    std::array<SoundPlayerHandle, kSoundPlayerCount> soundPlayers{};
    std::vector<SoundPlayerHandle*> playerList;
    uint16_t counter = 0;
    int32_t waitObject = 0;
    bool displayOff = false;
    bool fillBlack = false;
    bool blendRunning = false;
    uint16_t blendValue = 0;
    uint8_t blendLevel = 0;
    uint8_t blendCounter = 0;
    std::unique_ptr<NameBuffer900> reportText;

    // What the script commands print from and the map they moved to.
    std::array<char16_t, kMessageBufferSize> messageBuffer{};
    int32_t currentMap;

private:
    void UpdateWindows(const KeyRecord& keys, SpriteList& sprites);
    void RefreshClock(const CalendarRecord& before);
    void UpdateAnswerWait();
    cTaskList* VSyncList() { return HandheldSound::VSyncTask::GetTaskList(vsync); }
};

} // namespace FARMMAIN::MAP
