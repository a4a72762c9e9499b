/*
 * Sets up a map manager for tests without the 3-D layer: ManagerTest owns a main scene, a field
 * scene and a table of map rows, and Build creates the manager over them. Tests call Place before
 * Build, so that the manager takes in the counting object while it is being created, then step it
 * with Frames. The fakes note what they are asked or answer from a public field that the test
 * sets. The record behind `data` outlives each manager, so the clock and the player's state carry
 * over from one Build to the next.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "data/mapinfotable.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskmaingame.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "support/mapinforows.h"

namespace managertest {

using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainData;
using FARMMAIN::MAP::FarmMainMapManager_Implement;
using FARMMAIN::MAP::MapObject;
using FARMMAIN::MAP::MapObjectContext;

// An object that counts its steps and what each was handed.
class CountingObject : public MapObject {
public:
    struct Step {
        bool eventControlled;
        bool minutePassed;
        bool fastForward;
        bool keys;
    };

    CountingObject(FARMMAIN::MAP::MapManager* manager, int32_t map) : MapObject(manager, MapPosition{map, 8, 8}) {}

    DisplayObject* CreateDisplayObject() override { return nullptr; }
    void Update(const MapObjectContext* context) override
    {
        // The leading false marks a plain step, where UpdateEventControlled stores true.
        // Fast-forward is read during the step, so the entry holds the value of that moment.
        steps.push_back({false, context->minutePassed, IsFastForward(), context->keys != nullptr});
    }
    void UpdateEventControlled(const MapObjectContext* context) override
    {
        steps.push_back({true, context->minutePassed, IsFastForward(), context->keys != nullptr});
    }

    std::vector<Step> steps;
};

// The 3-D player, answering for the body as the real one does.
class FakePlayer : public CPlayer {
public:
    bool SpendStamina(int32_t stamina, int32_t fatigue) override
    {
        // Goes straight to CCharaBase, whose rule still decides; the test only reads how each
        // request ended.
        const bool spent = CCharaBase::SpendStamina(stamina, fatigue);
        answers.push_back(spent);
        return spent;
    }
    std::vector<bool> answers;
};

class FakeMainGame : public CTaskMainGame {
public:
    void SetBgm(int32_t id) override { songs.push_back(id); }
    void FadeOutBgm(float seconds) override { fades.push_back(seconds); }
    FARMMAIN::MAP::MapScene* GetMapScene() override { return scene; }
    std::vector<int32_t> songs;
    std::vector<float> fades;
    FARMMAIN::MAP::MapScene* scene = nullptr;
};

class FakeMole : public CObjMole {
public:
    bool IsMotionPlaying(int motion) const override { return motion == playing; }
    int playing = -1;
};

class FakeObjects : public CObjMng {
public:
    CObjMole* GetMole(int slot) override { return slot == 1 ? mole : nullptr; }
    CObjMole* mole = nullptr;
};

// A running field without the 3-D layer: the main scene, the field scene
// and the map information rows, every map timeless or not by its row.
class ManagerTest : public ::testing::Test {
protected:
    ManagerTest() : rows(MapInfoTable::kMapIdCount)
    {
        UseMapInfoRows(rows);
    }
    ~ManagerTest() override
    {
        // The manager goes while its data and tables still stand. The builders are cleared because
        // their lambdas capture this fixture, and the table is emptied because the rows die with
        // it.
        manager.reset();
        FarmMainMapManager_Implement::ResetObjectBuilders();
        MapInfoTable::Use({});
    }

    // Object `index` is a counting object on `map`.
    CountingObject*& Place(int index, int32_t map)
    {
        placed[index] = nullptr;
        FarmMainMapManager_Implement::SetObjectBuilder(index, [this, index, map](FarmMainMapManager_Implement& m,
                                                                                 FarmMainData&) {
            auto object = std::make_unique<CountingObject>(&m, map);
            // Taken before the move empties `object`. The manager owns it from then on, so the
            // pointer is good only as long as that manager.
            placed[index] = object.get();
            return std::unique_ptr<MapObject>(std::move(object));
        });
        return placed[index];
    }

    FarmMainMapManager_Implement& Build(int32_t map = 30)
    {
        // The old player object writes its location back as it goes.
        manager.reset();
        data.player.location.mapId = map;
        manager = FarmMainMapManager_Implement::Create(&data, &scene, false);
        return *manager;
    }

    void SetTime(int hour, int minute)
    {
        data.calendar.hour = static_cast<uint8_t>(hour);
        data.calendar.minute = static_cast<uint8_t>(minute);
    }

    void Frames(int n)
    {
        const MapObjectContext context{};
        for (int i = 0; i < n; ++i) {
            manager->Update(&context);
        }
    }

    void SetTimeless(bool on)
    {
        // Indexed by the loaded stage, not by the map number, so a manager must exist and only the
        // current stage's row changes.
        rows[static_cast<std::size_t>(manager->GetBgManager().GetLoadedStageId())].flag = on ? 1 : 0;
    }

    std::vector<MapInfoRow> rows;
    // Declared in order of dependence: `data` refers into `main`, `scene` takes its address, and
    // the manager, declared after them, is destroyed before them.
    FarmMain main{nullptr};
    FarmMainData& data = *main.GetFarmMainData();
    FARMMAIN::MAP::MapScene scene{&data};
    std::unique_ptr<FarmMainMapManager_Implement> manager;
    std::array<CountingObject*, MapObject::kNoIndex> placed{};
};

} // namespace managertest
