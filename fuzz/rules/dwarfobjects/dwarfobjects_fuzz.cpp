// A saved game hands the dwarfs any record, any job key, any field and any
// coop and barn, and the clock any time: the dwarfs must never overflow,
// read past their tables or touch a twin the registry no longer holds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "effect/ceffectmng.h"
#include "peb/pebwriter.h"
#include "render/camera/camera.h"
#include "fuzzbytes/fuzzbytes.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cnpcdwarf.h"
#include "game/field/ctaskmaingame.h"
#include "mapfakes/quietfarmmapmanager.h"
#include "rules/map/dwarfobject.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

namespace {

using Reader = pel_fuzz::ByteReader;

// One grid answers for all maps, and objects are found by index. The pointers are borrowed: the
// entry point owns the objects.
class Field : public mapfakes::QuietFarmMapManager {
public:
    Field() : cells(std::size_t{64} * 48 * FARMMAIN::MAP::MapCell::kSize) { shownMap = 2; }
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t) override { return {cells.data(), nullptr, 64, 48, 0}; }
    FARMMAIN::MAP::MapObject* GetObject(int index) override
    {
        const auto it = objects.find(index);
        return it != objects.end() ? it->second : nullptr;
    }
    // Drops only the index entry. The object itself lives on in the entry point's list, so nothing
    // is freed here.
    void DeleteObject(int32_t index) override { objects.erase(index); }
    std::vector<uint8_t> cells;
    std::map<int, FARMMAIN::MAP::MapObject*> objects;
};

// Fills an object index with something that has a place on a map but no display object.
class StandIn : public FARMMAIN::MAP::CharacterObject {
public:
    StandIn(FARMMAIN::MAP::MapManager* m, const FARMMAIN::MapLocation& at) : CharacterObject(m, at, 0, 0) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

// Lends out an effect manager it doesn't own. The pointer is null until the entry point sets it.
class Task : public CTaskMainGame {
public:
    CEffectMng* GetCommonEffectMng() const override { return effects; }
    CEffectMng* effects = nullptr;
};

// The remainder keeps its sign, so the result is a whole number from -1023 to 1023, and places
// left of or above the grid come up too.
float Coordinate(Reader& r) { return static_cast<float>(r.I32() % 1024); }

} // namespace

// Sets up the registry, effects and task first, then the saved game and the field, then the dwarfs
// that use them all. What is left of the input is a list of operations on the dwarfs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CCharaMng::Create();
    CCharaMng* mng = CCharaMng::GetInstance();
    mng->SetFactory([](int32_t, int32_t) -> std::unique_ptr<CCharaBase> { return std::make_unique<CNpcDwarf>(); });
    // The effect file doesn't depend on the input, so it is built once and kept, while the manager
    // that reads it is new for each run.
    static const std::vector<uint8_t> effectFile = pel::pebw::NamedEffects({FARMMAIN::MAP::DwarfObject::kWorkEffect});
    CEffectMng effects(effectFile);
    pel::geom::Camera camera;
    effects.m_camera = &camera;
    Task task;
    task.effects = &effects;
    CTaskMainGame::SetInstance(&task);

    Reader r{data, size};
    auto game = std::make_unique<FARMMAIN::FarmMainData>();
    // Declared after the game, so it is destroyed before the game it points at.
    FARMMAIN::ScopedLiveGame live(game.get());
    Field field;
    for (std::size_t i = 0; i < field.cells.size(); i += FARMMAIN::MAP::MapCell::kSize) {
        // Sets a cell's first byte when the low three bits are all zero, which is true of 32 of
        // the 256 byte values, so most of the grid stays open.
        field.cells[i] = (r.U8() & 7) == 0 ? 1 : 0;
    }
    for (FARMMAIN::FieldTile& tile : game->farm.field) {
        if ((r.U8() & 3) == 0) {
            tile = FARMMAIN::FieldTile::Make(r.U8() % 5, r.U8(), r.U8() % 10, r.U8());
        }
    }
    FARMMAIN::CoopState& coop = game->farm.coop;
    FARMMAIN::BarnState& barn = game->farm.barn;
    coop.level = r.U8() % 3;
    coop.feedStock = r.U8() % 3;
    coop.feederBits = static_cast<uint32_t>(r.I32());
    coop.nests[0] = {r.U8() % 4u, static_cast<uint8_t>(r.U8() % 2)};
    barn.level = r.U8() % 3;
    barn.fodderStock = r.U8() % 3;
    barn.feederBits = static_cast<uint32_t>(r.I32());
    barn.boxFeedBits = static_cast<uint32_t>(r.I32());
    for (FARMMAIN::LaidEgg& egg : coop.eggs) {
        // An even byte gives 18 and an odd one any 32-bit value, so about half the eggs share one
        // value and the rest try the limits.
        egg = {r.U8() % 2 == 0 ? 18 : r.I32(), Coordinate(r), Coordinate(r), r.I32()};
    }
    std::vector<std::unique_ptr<StandIn>> things;
    for (int index = 60; index < 98; ++index) {
        if ((r.U8() & 3) == 0) {
            const int32_t maps[] = {2, 18, 38, r.I32()};
            things.push_back(std::make_unique<StandIn>(
                &field, FARMMAIN::MapLocation{maps[r.U8() % 4], Coordinate(r), Coordinate(r), 0}));
            field.objects[index] = things.back().get();
        }
    }
    for (FARMMAIN::DwarfTaskKey& key : game->villagers.dwarfKeys.keys) {
        // The first value can be negative, from -11 to 11, so it can fall below any table's start.
        key = {r.I32() % 12, r.U8(), r.U8()};
    }
    std::array<std::unique_ptr<FARMMAIN::MAP::DwarfObject>, FARMMAIN::MAP::DwarfObject::kCount> dwarfs;
    for (int k = 0; k < FARMMAIN::MAP::DwarfObject::kCount; ++k) {
        FARMMAIN::DwarfRecord& d = game->villagers.dwarfs[static_cast<std::size_t>(k)];
        const int32_t maps[] = {2, 18, 38, 29, r.I32()};
        d.location = {maps[r.U8() % 5], Coordinate(r), Coordinate(r), r.I32()};
        d.friendship = r.U8();
        d.skills = {r.U8(), r.U8(), r.U8()};
        d.job = r.I32() % 6;
        d.jobDays = r.U8();
        d.state = r.I32() % 8;
        d.stateValue = r.I32();
        // Built only after its record is filled, so the constructor already finds the fuzzed
        // values there.
        dwarfs[static_cast<std::size_t>(k)] =
            std::make_unique<FARMMAIN::MAP::DwarfObject>(&field, k, &game->villagers, &game->farm);
    }

    // The cap keeps a long input from running on, as one step can cost up to 64 rounds of updates.
    for (int steps = 0; r.More() && steps < 512; ++steps) {
        const uint8_t op = r.U8();
        // One byte picks both: 0x35 is 53, so the dwarf is 3 modulo their number and the operation
        // is 53 % 12 = 5.
        FARMMAIN::MAP::DwarfObject& d = *dwarfs[(op >> 4) % dwarfs.size()];
        switch (op % 12) {
        case 0: d.QuittingTime(); break;
        case 1: d.Decide(); break;
        case 2: d.DoJob(); break;
        case 3: d.IsIdleWithoutWork(); break;
        case 4: d.RefreshDisplay(); break;
        // Deletes the twin through the registry without telling the dwarf, so later operations run
        // on a dwarf whose twin is gone.
        case 5: mng->DeleteChara(d.GetTwin()); break;
        case 6: d.ShowWorkEffect(r.I32(), r.I32(), r.I32()); break;
        case 7: d.SetActivity(r.I32(), r.I32(), r.I32()); break;
        // The clock and weather are kept in range here, unlike the records: hours 0 to 23, minutes
        // 0 to 59, weather 0 to 4.
        case 8:
            game->calendar.hour = static_cast<uint8_t>(r.U8() % 24);
            game->calendar.minute = static_cast<uint8_t>(r.U8() % 60);
            game->weatherToday = r.U8() % 5;
            break;
        case 9: d.EndEventControl(); break;
        // Takes operations 10 and 11. As 12 is even, the lowest bit of op tells them apart: 10
        // updates without a minute passing, 11 with one.
        default: {
            FARMMAIN::MAP::MapObjectContext context;
            context.minutePassed = (op & 1) != 0;
            // Counts down to 0 inclusive, so there are 1 to 64 rounds and a zero byte still
            // updates each dwarf once.
            for (int n = r.U8() % 64; n >= 0; --n) {
                for (auto& dwarf : dwarfs) {
                    dwarf->Update(&context);
                }
            }
            UpdateEffects(1.0f);
            break;
        }
        }
    }
    // The dwarfs go while the task and the factory are still set, so their destructors can still
    // reach both.
    for (auto& dwarf : dwarfs) {
        dwarf.reset();
    }
    // The task is a local of this call, and the instance pointer would otherwise outlive it.
    CTaskMainGame::SetInstance(nullptr);
    mng->SetFactory({});
    return 0;
}
