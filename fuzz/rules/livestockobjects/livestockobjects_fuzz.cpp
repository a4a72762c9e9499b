// A saved game hands the coop and barn animals any record, and the player
// and the clock any call at any time: the animals must never overflow, read
// past their tables or touch a twin the registry no longer holds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzzbytes/fuzzbytes.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cfarmanimals.h"
#include "mapfakes/quietfarmmapmanager.h"
#include "rules/map/livestockobject.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace {

using Reader = pel_fuzz::ByteReader;

// Shows the farm, every map on one grid, the player as object 0.
class Field : public mapfakes::QuietFarmMapManager {
public:
    Field() : cells(std::size_t{64} * 48 * FARMMAIN::MAP::MapCell::kSize) { shownMap = 2; }
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t) override { return {cells.data(), nullptr, 64, 48, 0}; }
    // Only index 0 finds anything, and that is null until the entry point has made the player.
    FARMMAIN::MAP::MapObject* GetObject(int index) override { return index == 0 ? player : nullptr; }
    // Answers from a flag and leaves the grid alone, so grazing can succeed any number of times
    // until operation 10 changes the flag.
    bool GrazeNearestGrass(const MapPosition&) override { return grass; }
    std::vector<uint8_t> cells;
    FARMMAIN::MAP::MapObject* player = nullptr;
    bool grass = false;
};

// Serves as the player: it has a place that the animals can look up, but no display object.
class StandIn : public FARMMAIN::MAP::CharacterObject {
public:
    StandIn(FARMMAIN::MAP::MapManager* m, const FARMMAIN::MapLocation& at) : CharacterObject(m, at, 0, 0) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CCharaMng::Create();
    CCharaMng* mng = CCharaMng::GetInstance();
    mng->SetFactory([](int32_t code, int32_t) -> std::unique_ptr<CCharaBase> {
        // Codes from 72 up get a cow character, except 80: 72 and 81 do, while 71 and 80 get the
        // plain one.
        if (code >= 72 && code != 80) {
            return std::make_unique<CAniCow>();
        }
        return std::make_unique<CNpcBase>();
    });
    Reader r{data, size};
    auto game = std::make_unique<FARMMAIN::FarmMainData>();
    FARMMAIN::ScopedLiveGame live(game.get());
    Field field;
    for (std::size_t i = 0; i < field.cells.size(); i += FARMMAIN::MAP::MapCell::kSize) {
        field.cells[i] = (r.U8() & 7) == 0 ? 1 : 0;
    }
    // Starts on the shown map, but the signed remainders can put the player at negative
    // coordinates, outside the grid.
    StandIn player(&field, {2, static_cast<float>(r.I32() % 600), static_cast<float>(r.I32() % 400), 0});
    field.player = &player;

    std::array<FARMMAIN::AnimalRecord, 4> records;
    // One buffer serves all four records. Each pass overwrites every word, so nothing carries over
    // from the record before.
    std::vector<uint32_t> words(FARMMAIN::AnimalRecord::kWordCount);
    for (FARMMAIN::AnimalRecord& record : records) {
        for (uint32_t& w : words) {
            w = static_cast<uint32_t>(r.I32());
        }
        record.FromWords(words);
    }
    // The class is fixed by position, whatever the record's words say, so a hen can be handed a
    // record that describes something else. The records are declared first and so outlive the
    // animals that point at them.
    std::array<std::unique_ptr<FARMMAIN::MAP::LivestockObject>, 4> animals{
        std::make_unique<FARMMAIN::MAP::HenObject>(&field, &records[0]),
        std::make_unique<FARMMAIN::MAP::RabitObject>(&field, &records[1]),
        std::make_unique<FARMMAIN::MAP::CowObject>(&field, &records[2]),
        std::make_unique<FARMMAIN::MAP::SheepObject>(&field, &records[3]),
    };

    for (int steps = 0; r.More() && steps < 512; ++steps) {
        const uint8_t op = r.U8();
        // Bits 5 and 6 pick the animal and the low four bits the operation: 0x47 gives animal 2,
        // the cow, and operation 7.
        FARMMAIN::MAP::LivestockObject& a = *animals[(op >> 5) & 3];
        switch (op % 16) {
        case 0: a.Strike(); break;
        case 1: a.Scare(); break;
        case 2: a.Push(r.I32()); break;
        case 3: a.HoldStill(r.I32()); break;
        case 4: a.ReactIndoors(); break;
        case 5: a.ReactOutdoors(); break;
        case 6: a.RefreshDisplay(); break;
        // Removes the twin behind the animal's back, so that later calls meet an animal without
        // one.
        case 7: mng->DeleteChara(a.GetTwin()); break;
        // Nothing requires a push to have begun, so EndPush also runs with none under way.
        case 8: a.Brush(); a.Shear(); a.Milk(); a.EndPush(); break;
        case 9: a.SetActivity(r.I32(), r.I32()); break;
        case 10:
            game->calendar.hour = static_cast<uint8_t>(r.U8() % 24);
            game->calendar.minute = static_cast<uint8_t>(r.U8() % 60);
            game->weatherToday = r.U8() % 5;
            // Bit 7 is used by neither the animal choice nor the operation, so it is free to carry
            // the grass flag.
            field.grass = (op & 0x80) != 0;
            break;
        // An even byte keeps the player on map 2, the shown one. An odd byte sends the player to
        // any map id.
        case 11: player.SetLocation({r.U8() % 2 == 0 ? 2 : r.I32(), static_cast<float>(r.I32() % 1024), 100.0f, 0}); break;
        case 12: a.SetLocation({r.U8() % 3 == 0 ? 2 : r.I32(), static_cast<float>(r.I32() % 1024), 200.0f, r.I32()}); break;
        // Takes operations 13 to 15, with bit 4 as the minute flag: 0x0D updates without a minute
        // passing, 0x1D with one.
        default: {
            FARMMAIN::MAP::MapObjectContext context;
            context.minutePassed = (op & 0x10) != 0;
            // Runs 1 to 64 rounds, as n = 0 still counts.
            for (int n = r.U8() % 64; n >= 0; --n) {
                for (auto& animal : animals) {
                    animal->Update(&context);
                }
            }
            break;
        }
        }
    }
    for (auto& animal : animals) {
        animal.reset();
    }
    // The registry is reached through a static getter and isn't destroyed here, so the factory
    // would otherwise stay set after the return.
    mng->SetFactory({});
    return 0;
}
