#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/chara/ccharamng.h"
#include "game/chara/cpets.h"
#include "geom/mathkit.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/map/characterobject.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"

namespace animalstest {

using FARMMAIN::AnimalRecord;
using FARMMAIN::MapLocation;
using FARMMAIN::MAP::CollisionMapView;
using FARMMAIN::MAP::MapCell;
using FARMMAIN::MAP::MapObject;

// A free grid of cells; `Set` makes one solid.
struct Grid {
    uint16_t width;
    uint16_t height;
    std::vector<uint8_t> bytes;

    // The bytes start at zero, which is a free cell everywhere.
    Grid(uint16_t w, uint16_t h) : width(w), height(h), bytes(std::size_t{w} * h * MapCell::kSize) {}
    // Cells are stored row by row. The coordinates aren't checked, so they must lie inside the
    // grid.
    void Solid(int x, int y) { MapCell{1, 0, 0, 0}.Write(&bytes[(std::size_t(y) * width + x) * MapCell::kSize]); }
    // The view points into bytes without owning them, so the Grid has to outlive it.
    CollisionMapView View() const { return {bytes.data(), nullptr, width, height, 0}; }
};

// A manager that shows one map, answers its own table and gives every map
// the one grid.
class AnimalManager : public mapfakes::QuietMapManager {
public:
    AnimalManager() { shownMap = 2; }
    // An index without an entry gives null, as does an entry set to null.
    MapObject* GetObject(int index) override
    {
        const auto it = objects.find(index);
        return it != objects.end() ? it->second : nullptr;
    }
    CollisionMapView GetMapData(int32_t) override { return grid.View(); }
    // Logs the index and drops the table entry; the object itself belongs to the test and isn't
    // destroyed.
    void DeleteObject(int32_t index) override
    {
        deleted.push_back(index);
        objects.erase(index);
    }

    std::map<int, MapObject*> objects;
    Grid grid{128, 88};
    std::vector<int32_t> deleted;
};

// A plain character standing in for the player (object 0).
class StandIn : public FARMMAIN::MAP::CharacterObject {
public:
    StandIn(FARMMAIN::MAP::MapManager* manager, const MapLocation& at) : CharacterObject(manager, at, 0, 0) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

// The 3-D twins the registry builds: dogs and the horse (code 57).
class PetTwins {
public:
    PetTwins()
    {
        CCharaMng::Create();
        mng = CCharaMng::GetInstance();
        // The factory notes each code and type in order of creation. It captures this, which is
        // why the destructor has to clear it.
        mng->SetFactory([this](int32_t code, int32_t type) -> std::unique_ptr<CCharaBase> {
            spawned.push_back({code, type});
            if (code == 57) {
                return std::make_unique<CPetHorse>();
            }
            return std::make_unique<CPetDog>();
        });
    }
    ~PetTwins() { mng->SetFactory({}); }

    CCharaMng* mng;
    std::vector<std::pair<int32_t, int32_t>> spawned;
};

// Every sound the helpers play.
class Sounds : public pel::CCrossSound {
public:
    Sounds()
    {
        ResetGameSoundState();
        pel::SetSoundSystem(this);
    }
    ~Sounds() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int, uint8_t) override
    {
        played.push_back(soundId);
        // The size is taken after the push, so the handles run 0x10002, 0x10003 and so on, none of
        // them zero.
        return 0x10001 + static_cast<uint32_t>(played.size());
    }
    std::vector<uint32_t> played;
};

// The shared generator answers from `draws` in turn (RandomInt(n) of a draw
// made by For(r, n) is r), then 0.
class Draws {
public:
    explicit Draws(std::vector<uint32_t> draws = {}) : m_draws(std::move(draws))
    {
        SetRandomSource([this] { return m_next < m_draws.size() ? m_draws[m_next++] : 0u; });
    }
    ~Draws() { SetRandomSource({}); }
    // Puts r * 65536 / n, rounded up, in the top 16 bits; r must be at least 0 and below n.
    // For(100, 120) gives 54614, and 54614 * 120 / 65536 is 100, while the truncated 54613 would
    // give 99.
    static uint32_t For(int32_t r, int32_t n)
    {
        return static_cast<uint32_t>((int64_t{r} * 65536 + n - 1) / n) << 16;
    }

private:
    std::vector<uint32_t> m_draws;
    std::size_t m_next = 0;
};

// A game whose clock the animals read.
class Game {
public:
    Game() : m_live(&data) { SetTime(12, 0); }
    void SetTime(int hour, int minute)
    {
        data.calendar.hour = static_cast<uint8_t>(hour);
        data.calendar.minute = static_cast<uint8_t>(minute);
    }
    // Declared before m_live, which takes its address and so has to be destroyed first.
    FARMMAIN::FarmMainData data;

private:
    FARMMAIN::ScopedLiveGame m_live;
};

// Turns a location into a tuple, which gtest can compare and print field by field.
inline std::tuple<int32_t, float, float, int32_t> Tie(const MapLocation& l)
{
    return {l.mapId, l.x, l.y, l.direction};
}

// The default index 53 is the first of the five dog slots, 53 to 57; the horse has 58.
inline AnimalRecord Dog(int32_t map, float x, float y, uint32_t age, int32_t index = 53)
{
    AnimalRecord r = AnimalRecord::MakeDog(u"Rex", 60, {map, x, y, 0});
    r.head.age = age;
    r.SetObjectIndex(index);
    return r;
}

inline AnimalRecord Horse(int32_t map, float x, float y, uint32_t age)
{
    AnimalRecord r = AnimalRecord::MakeHorse({map, x, y, 0}, age, 0);
    r.SetObjectIndex(58);
    return r;
}

} // namespace animalstest
