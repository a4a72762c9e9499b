// The wild spawn slots may hold anything a fixture or a future save puts
// there, and the holders meet any map, clock and player: no entry may read
// past its tables, overflow or touch a creature the registry dropped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzzbytes/fuzzbytes.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cwildanimal.h"
#include "mapfakes/quietmapmanager.h"
#include "rules/map/wildanimals.h"
#include "rules/state/farmmaindata.h"

namespace {

using Reader = pel_fuzz::ByteReader;

// Runs two wild-animal holders, for table entries 98 and 99, over spawn slots filled with random
// values on a random grid. Both are built over the same game record and field, and each operation
// byte picks a holder and an action, such as changing maps, deleting the holder's creature or
// rebuilding the holder over new slots. The holders are destroyed before the factory is cleared
// and before the field, player and record they were given.
class Field : public mapfakes::QuietMapManager {
public:
    // One grid of 64 by 96 cells serves all maps; GetMapData must repeat these dimensions, as its
    // view cannot check them.
    Field() : cells(std::size_t{64} * 96 * FARMMAIN::MAP::MapCell::kSize) { shownMap = 0; }
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t) override { return {cells.data(), nullptr, 64, 96, 0}; }
    FARMMAIN::MAP::MapObject* GetObject(int index) override { return index == 0 ? player : nullptr; }
    std::vector<uint8_t> cells;
    FARMMAIN::MAP::MapObject* player = nullptr;
};

class Marker : public FARMMAIN::MAP::MapObject {
public:
    explicit Marker(FARMMAIN::MAP::MapManager* m) : MapObject(m, {0, 0.0f, 0.0f}) {}
    DisplayObject* CreateDisplayObject() override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CCharaMng::Create();
    CCharaMng* mng = CCharaMng::GetInstance();
    mng->SetFactory([](int32_t, int32_t) -> std::unique_ptr<CCharaBase> { return std::make_unique<CWildAnimal>(); });
    Reader r{data, size};
    auto game = std::make_unique<FARMMAIN::FarmMainData>();
    Field field;
    for (std::size_t i = 0; i < field.cells.size(); i += FARMMAIN::MAP::MapCell::kSize) {
        field.cells[i] = (r.U8() & 7) == 0 ? 1 : 0;
    }
    Marker player(&field);
    field.player = &player;
    // Captures the reader by reference, so a later call goes on from the current input position
    // and gives new values.
    const auto fillSlots = [&] {
        for (FARMMAIN::WildSpawnSlot& slot : game->wildSpawns) {
            slot.kind = r.U8() % 17;
            // One selector byte in eight allows any 32-bit direction; the others give 0 to 3.
            slot.direction = r.U8() % 8 == 0 ? r.I32() : r.U8() % 4;
            // The cast keeps the low 16 bits, so 70000 becomes 4464 and coordinates span the whole
            // int16_t range.
            slot.x = static_cast<int16_t>(r.I32());
            slot.y = static_cast<int16_t>(r.I32());
            slot.cicadaSpot = static_cast<int8_t>(r.U8());
            slot.cicadaNextSpot = r.U8();
        }
    };
    fillSlots();
    game->calendar.season = static_cast<int32_t>(r.U8() % 4);
    game->calendar.hour = static_cast<uint8_t>(r.U8() % 24);

    std::unique_ptr<FARMMAIN::MAP::MapObject> holders[2];
    for (int i = 0; i < 2; ++i) {
        holders[i] = FARMMAIN::MAP::CreateWildAnimalsObject(&field, game.get(), 98 + i);
        holders[i]->SetTableIndex(98 + i);
        holders[i]->RefreshDisplay();
    }

    for (int steps = 0; r.More() && steps < 256; ++steps) {
        const uint8_t op = r.U8();
        // The low bit picks the holder and the remaining bits the action: 13 means holder 1 and
        // action 6.
        FARMMAIN::MAP::MapObject& holder = *holders[op & 1];
        switch ((op >> 1) % 10) {
        case 0: holder.ReleaseDisplay(); break;
        case 1: holder.RefreshDisplay(); break;
        case 2: holder.Remove(); break;
        // Maps 0 and 3 are also the two that case 4 can show, so a holder can move on and off the
        // shown map.
        case 3: holder.SetMap(r.U8() % 2 == 0 ? 0 : 3); break;
        case 4: field.shownMap = r.U8() % 3 == 0 ? 3 : 0; break;
        case 5: player.SetPosition(0, static_cast<int16_t>(r.I32()), static_cast<int16_t>(r.I32())); break;
        case 6:
            // The creature is looked up afresh each time and deleted behind the holder's back; a
            // holder without one is left alone.
            if (const auto state = FARMMAIN::MAP::InspectWildAnimals(holder); state && state->creature != nullptr) {
                mng->DeleteChara(state->creature);
            }
            break;
        case 7:
            // After this reset the reference holder is dangling, so the rest of the case goes
            // through the holders array. The other holder stays alive while the slots change under
            // it.
            holders[op & 1].reset();
            fillSlots();
            holders[op & 1] = FARMMAIN::MAP::CreateWildAnimalsObject(&field, game.get(), 98 + (op & 1));
            holders[op & 1]->RefreshDisplay();
            break;
        default:
            // Runs 1 to 128 updates, as zero is included.
            for (int n = r.U8() % 128; n >= 0; --n) {
                holder.Update(nullptr);
            }
            break;
        }
    }
    holders[0].reset();
    holders[1].reset();
    mng->SetFactory({});
    return 0;
}
