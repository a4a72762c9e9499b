// Event scripts through the game's own command dispatcher: the input is an
// event-script data file whose scripts run in turn on the farm script player
// of a small live game (a new game with its field scene), each for a few
// frames. Subsystems this program lacks are absent, or stand-ins that only
// record; bad scripts and bad arguments must end or be refused, never crash,
// overflow or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/hud/cmainscene.h"
#include "geom/mathkit.h"
#include "render/shader/cshader.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/crand.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"
#include "sys/base/log.h"
#include "rules/script/scripttable.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "rules/state/livegame.h"
#include "sys/string/messagetext.h"

namespace {

constexpr uint32_t kMaxScripts = 32;
constexpr int kMaxFrames = 64;
constexpr uint32_t kBudget = 20000;

void Quiet(const char*, const char*) {}

// Every message reads as one full-width digit.
std::u16string OneDigit(uint32_t, void*) { return u"\uFF11"; }

// The HUD: counts what it is asked.
class RecordingHud : public CMainScene {
public:
    void RefreshItems() override { ++refreshes; }
    int refreshes = 0;
};

// Rows with a price and a class, so that item commands find something.
const FARMMAIN::ItemTable& Items()
{
    static const FARMMAIN::ItemTable table = [] {
        std::vector<FARMMAIN::ItemRow> rows(FARMMAIN::kItemCount);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].price = static_cast<int32_t>(i * 7 % 500);
            rows[i].itemClass = static_cast<int32_t>(i % 4);
            rows[i].category = static_cast<int32_t>(i % 6);
            rows[i].graded = static_cast<uint8_t>(i % 2);
            rows[i].collectable = static_cast<uint8_t>(i % 3 == 0);
        }
        return FARMMAIN::ItemTable(std::move(rows));
    }();
    return table;
}

void RunAll(FARMMAIN::cPlayerFarm& player, FARMMAIN::MAP::MapScene& scene)
{
    const uint32_t count = ScriptTable::Count() < kMaxScripts ? ScriptTable::Count() : kMaxScripts;
    for (uint32_t n = 0; n < count; ++n) {
        if (!player.StartScript(static_cast<int32_t>(n), static_cast<int32_t>(n))) {
            continue;
        }
        for (int frame = 0; frame < kMaxFrames && player.Run() != 0; ++frame) {
            player.PushArg(frame);
            // The field's frame: the waits the commands asked for count down.
            scene.Step();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pel::log::SetCapture(&Quiet);
    SetMessageTextSource(&OneDigit, nullptr);
    FARMMAIN::ItemTable::Use(&Items());
    SetRandomSeed(123456789, 362436069, 521288629, 88675123);
    SetRuntimeRandSource([] { return 12345; });

    ScriptTable::Load(data, size);
    {
        FARMMAIN::FarmMain game(u"Farm", u"Robin", FARMMAIN::SeasonDay{1, 4}, u"Pochi");
        FARMMAIN::ScopedLiveGame live(game.GetFarmMainData());
        RecordingHud hud;
        FARMMAIN::MAP::MapScene scene(game.GetFarmMainData());
        game.GetPlayer().SetRunBudget(kBudget);
        RunAll(game.GetPlayer(), scene);
    }
    // The HUD's font made a shared shader; with no device to free it, it
    // would outlive the input.
    pel::DeleteAllShaders();
    ScriptTable::Load(nullptr, 0);
    SetRuntimeRandSource({});
    FARMMAIN::ItemTable::Use(nullptr);
    SetMessageTextSource(nullptr, nullptr);
    return 0;
}
