/*
 * Sets up a small world in which villager map objects can be stepped frame by frame and watched.
 * The fixture holds the game data, a manager showing map 12, script variables and a hook into the
 * character registry; a test sets the clock, places a record, puts objects in the manager's table
 * and calls Steps. Characters asked of the registry come out as twins that write their orders into
 * a journal, and a villager can be given a display that counts frames, so behaviour is read from
 * strings and counters.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/chara/ccharamng.h"
#include "game/chara/cnpcbase.h"
#include "game/field/fieldmap.h"
#include "mapfakes/quietfarmmapmanager.h"
#include "rules/map/humanbaseobject.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/villagertable.h"
#include "storage/playdata/cplaydata.h"

namespace villagertest {

using FARMMAIN::FarmMainData;
using FARMMAIN::MapLocation;
using FARMMAIN::VillagerRecord;
using FARMMAIN::MAP::CharacterObject;
using FARMMAIN::MAP::HumanBaseObject;
using FARMMAIN::MAP::MapManager;
using FARMMAIN::MAP::MapObject;
using FARMMAIN::MAP::VillagerRole;

constexpr int32_t kPixel = 0x10000;
constexpr VillagerRole kRole{100, 200, 1463, 4, 1, 0};

// The farm's map manager with a table the test fills; ending the day
// marks the shipment as the real one does.
class TableManager : public mapfakes::QuietFarmMapManager {
public:
    explicit TableManager(int32_t map) { shownMap = map; }
    MapObject* GetObject(int index) override
    {
        // An index outside the table and an empty slot both give null.
        return index >= 0 && index < kObjectCount ? table[static_cast<std::size_t>(index)] : nullptr;
    }
    void EndDay() override
    {
        ++endDays;
        // Without play data the day is still counted and just the flag is skipped.
        if (CPlaydata* playdata = GetPlaydata()) {
            playdata->SetFlag(12, 0, true);
        }
    }
    void EndDayWithReport() override
    {
        ++reports;
        // EndDay is reused for its flag, and the count it adds is taken back below: one reported
        // day leaves reports at 1 and endDays at 0.
        EndDay();
        --endDays;
    }
    // The table borrows the pointer and does not own it. The index must lie in 0..kObjectCount -
    // 1; null empties the slot.
    void Put(int index, MapObject* object)
    {
        table[static_cast<std::size_t>(index)] = object;
        if (object != nullptr) {
            object->SetTableIndex(index);
        }
    }

    std::array<MapObject*, kObjectCount> table{};
    int endDays = 0;
    int reports = 0;
};

// A character standing in for the player or a passer-by.
class Figure : public CharacterObject {
public:
    Figure(MapManager* manager, const MapLocation& at) : CharacterObject(manager, at, 2, 0) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

// A display that counts its frames.
class CountingDisplay : public CharacterObject::DisplayObject {
public:
    CountingDisplay(CharacterObject* owner, int* frames)
        : CharacterObject::DisplayObject(owner, 4, 27, false, 1, 0, 0), m_frames(frames)
    {
    }
    void Update(const FARMMAIN::MAP::MapObjectContext*) override { ++*m_frames; }

private:
    int* m_frames;
};

// A townsperson of a fixture schedule.
class TestVillager : public HumanBaseObject {
public:
    TestVillager(MapManager* manager, VillagerRecord* record, FarmMainData* data,
                 const FARMMAIN::VillagerSchedule* schedule, const VillagerRole& role = kRole)
        : HumanBaseObject(manager, record, data, schedule, role)
    {
    }
    // The choice is made when the display is created, so a test sets counting before that. The
    // counter belongs to the villager and keeps adding up over successive displays.
    MapObject::DisplayObject* CreateDisplayObject() override
    {
        if (counting) {
            return new CountingDisplay(this, &displayFrames);
        }
        return new HumanBaseObject::DisplayObject(this, GetRole());
    }
    bool counting = false;
    int displayFrames = 0;
};

// A twin that writes down what it is asked.
class JournalChara : public CNpcBase {
public:
    void SetTargetPosition(const CharaVector& p) override
    {
        // The casts cut toward zero and y is left out: x 12.9 and z -3.5 are written as target
        // 12,-3.
        journal.push_back("target " + std::to_string(static_cast<int>(p.x)) + "," +
                          std::to_string(static_cast<int>(p.z)));
    }
    void SetTargetYaw(float yaw, bool atOnce) override
    {
        // std::to_string writes six decimals, so 90 at once reads yaw 90.000000 now.
        journal.push_back("yaw " + std::to_string(yaw) + (atOnce ? " now" : ""));
    }
    void Update(float) override { journal.push_back("update"); }
    void RequestAction(int32_t request) override { journal.push_back("request " + std::to_string(request)); }
    std::vector<std::string> journal;
};

class ScriptVars : public FARMMAIN::ScriptVarTable {
public:
    // Reading an id that was never set adds it with value 0, so values also lists ids that were
    // merely read.
    int32_t GetVar(uint32_t id) override { return values[id]; }
    void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
    std::map<uint32_t, int32_t> values;
};

// The game state, a shown map, script variables and a character registry
// that builds journal twins.
class VillagerObjects : public ::testing::Test {
protected:
    VillagerObjects()
    {
        CCharaMng::Create();
        registry = CCharaMng::GetInstance();
        // The caller gets ownership of the twin, while made keeps a plain pointer that has to be
        // taken before the return.
        registry->SetFactory([this](int32_t code, int32_t) {
            spawnedCodes.push_back(code);
            auto twin = std::make_unique<JournalChara>();
            made.push_back(twin.get());
            return twin;
        });
        SetClock(6, 0);
    }
    ~VillagerObjects() override
    {
        for (CCharaBase* twin : made) {
            registry->DeleteChara(twin);
        }
        // The factory captured this fixture, so it is cleared before the fixture's members die.
        registry->SetFactory({});
        ClearCurrentStage();
    }

    void SetClock(int32_t hour, int32_t minute)
    {
        data->calendar.hour = hour;
        data->calendar.minute = minute;
    }
    // The id must belong to an existing villager, as the pointer is dereferenced directly.
    VillagerRecord& Record(int32_t id = 1) { return *data->villagers.GetVillager(id); }
    void Place(VillagerRecord& record, int32_t map, float x, float y, int32_t direction = 0)
    {
        record.location = MapLocation{map, x, y, direction};
    }
    void Steps(MapObject& object, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            object.Update(&context);
        }
    }

    std::unique_ptr<FarmMainData> data = std::make_unique<FarmMainData>();
    TableManager manager{12};
    ScriptVars vars;
    // Declared after vars so that it is destroyed first, while the table it points to still
    // exists.
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    CCharaMng* registry = nullptr;
    std::vector<int32_t> spawnedCodes;
    std::vector<CCharaBase*> made;
    FARMMAIN::MAP::MapObjectContext context;
};

} // namespace villagertest
