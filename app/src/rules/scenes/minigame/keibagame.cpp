// The horse race scene: its turns, runners, horse names, sounds and palettes.
#include "rules/scenes/minigame/keibagame.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "game/talk/cmessage.h"
#include "data/horseracetables.h"
#include "rules/runtime/crand.h"
#include "rules/runtime/handheld.h"
#include "rules/scenes/minigame/keibagamebody.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/horseracefield.h"
#include "sys/string/strconv.h"

namespace {

using KeibaBody = KeibaGame::Implement;

// Odds as the race day draws them; a saved field could hold any value, and
// the payout (99 tickets at most) must fit its 16 bits.
constexpr int16_t kKeibaMinOdds = 1;
constexpr int16_t kKeibaMaxOdds = 66;

} // namespace

// KeibaGame

KeibaGame::KeibaGame(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData& farm, uint8_t watchOnly)
    : m_body(std::make_unique<Implement>(farm, watchOnly)), m_next(std::move(next))
{
}

// The generator goes first, then the body.
KeibaGame::~KeibaGame() { m_next.reset(); }

// Plays the scene and gives up the stored generator. It is moved out, so a second call would
// return null.
std::unique_ptr<SceneGenerator> KeibaGame::Run()
{
    std::unique_ptr<SceneGenerator> returned = m_body->Main();
    returned.reset();
    return std::move(m_next);
}

// The body

KeibaBody::Implement(FARMMAIN::FarmMainData& data, uint8_t watch)
    : GeneralEnvironment(KeyRepeat{30, 1}), farm(data), fade(*this)
{
    MessageWindow::Create(window, 0, 31, 0, MessageWindow::kPlain, nullptr, nullptr);
    SoundGetPlayer(&windowSound, 1);
    SoundGetPlayer(&songSound, 0);
    SoundGetPlayer(&effectSound, 2);
    Minigame::LoadResourceFiles(files, kFileEntries);
    // Hands out plain pointers while files keeps ownership, so the files are loaded before any
    // animation is set up from them.
    const auto file = [this](File f) { return files[static_cast<std::size_t>(f)].get(); };
    gates.Init(file(kFileGates), 0, kRateNormal);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        laneHorses[lane].Init(file(kFileHorses), kLaneAnimations[lane], kRateNormal);
    }
    playerHorse.Init(file(kFileHorses), kPlayerAnimation, kRateNormal);
    gauge.Init(file(kFileGauge), 0, kRateNormal);
    laneIcons.Init(file(kFileLaneIcons), 0, kRateNormal);
    for (int lane = 0; lane < kLaneCount; ++lane) {
        dust[lane].Init(file(kFileDust), 0, kRateNormal);
        spurts[lane].Init(file(kFileSpurt), 0, kRateNormal);
    }
    boardCursor.Init(file(kFileBoardCursor), 0, kRateNormal);
    laneMarker.Init(file(kFileHorses), kMarkerAnimation, kRateNormal);
    for (int i = 0; i < kTileCount; ++i) {
        tileSlots.Allocate(static_cast<std::size_t>(i), kTileSizeClasses[static_cast<std::size_t>(i)]);
    }
    TakeBoardPalettes();
    // These palettes are taken once here, while ReleaseRacePalettes is what gives them back.
    for (RunnerSlots& slots : runnerSlots) {
        slots.tiles = OwnedTileSlot::Take(5);
        slots.palette1 = OwnedPaletteSlot::Take();
        slots.palette2 = OwnedPaletteSlot::Take();
    }
    replacer = Replacer_t{};

    // Done before the race index, the medals and, in ResetRunners, the entries are read, so the
    // scene works with whatever this writes to the record.
    if (FARMMAIN::IsHorseRaceDayOver(farm)) {
        FARMMAIN::MakeHorseRaceField(farm, false, 1);
    }
    watchOnly = watch;
    const uint32_t balance = farm.money.GetBalance();
    // The balance is unsigned and can exceed a signed 32-bit value: 3,000,000,000 is held as
    // 2,147,483,647 instead of turning negative.
    moneyAtStart = static_cast<int32_t>(std::min<uint32_t>(balance, std::numeric_limits<int32_t>::max()));
    moneyLeft = moneyAtStart;
    medals = FARMMAIN::GetHorseRaceMedals(farm);
    gaugeAnimation = 0;
    payout = 0;
    ticketTotal = 0;
    raceIndex = static_cast<int16_t>(farm.horseRaceValue);
    horse = farm.farm.GetHorse();
    // Without a horse record the player's horse cannot run.
    playerHorseRuns =
        raceIndex == 2 && farm.raceFlags[FARMMAIN::kRaceFlagSpecial] != 0 && horse != nullptr ? 1 : 0;
    phase = 0;
    rulesPageShown = 0;
    flags = 0;
    messageStep = kStepFinished;
}

KeibaBody::~Implement() { MessageWindow::Destroy(window); }

// Runs the scene in order: runners, betting unless only watching, race, payout. Both ways out
// return null, since KeibaGame::Run supplies the next generator itself.
std::unique_ptr<SceneGenerator> KeibaBody::Main()
{
    BeginForcedBlank();
    GetIoRegisters().Set16(kRegBlendControl, 63);
    MessageWindow::SetFace(window, kFace);
    // Has to come before the betting, because it clears the tickets and sets the odds that the
    // board works with.
    ResetRunners();
    farm.raceFlags[FARMMAIN::kRaceFlagStarted] = 0;
    farm.raceFlags[FARMMAIN::kRaceFlagSpecialWon] = 0;
    if (watchOnly != 0) {
        // Sets by hand the phase that a completed RunBetting would have left behind.
        phase = kPhaseRace;
    } else if (!RunBetting()) {
        return nullptr;
    }
    RunRace();
    RunPayout();
    return nullptr;
}

// Fills the four lanes from the saved entries, lets the player's horse replace the one in lane 2
// when it runs, and then derives speeds and spurt chances from the stats. The second loop needs
// the first to be finished, as it uses the replaced stats.
void KeibaBody::ResetRunners()
{
    for (int lane = 0; lane < kLaneCount; ++lane) {
        RaceRunner& r = runners[lane];
        const FARMMAIN::FarmMainData::HorseRaceEntry& entry = farm.raceEntries[static_cast<std::size_t>(lane)];
        r.speedStat = entry.a;
        r.burstStat = entry.b;
        r.horse = entry.c;
        r.odds = std::clamp(entry.d, kKeibaMinOdds, kKeibaMaxOdds);
        r.tickets = 0;
        if (playerHorseRuns == 1 && lane == 2 && horse != nullptr) {
            r.horse = kPlayerHorse;
            // The record counts fed days past a byte: the fastest it runs is
            // the day's fastest.
            r.speedStat = static_cast<uint8_t>(std::min<uint32_t>(horse->GetFedDays(), FARMMAIN::kHorseRaceMaxSpeed));
            r.burstStat = static_cast<uint8_t>(horse->GetAffection() & 0xFF);
            const int32_t slow = FARMMAIN::kHorseRaceMaxSpeed - r.speedStat;
            // Slower horses get longer odds: at the top speed the result is 1 to 4, and 50 below
            // it 2500 / 1000 adds 2, giving 3 to 6. The speed was capped above, so the difference
            // is never negative.
            r.odds = static_cast<int16_t>((RuntimeRand() & 3) + 1 + slow * slow / 1000);
        }
    }
    for (RaceRunner& r : runners) {
        // The result is in 16.16 pixels a frame. A speedStat of 0 gives 96119, about 1.47 pixels,
        // and 100 gives 101361, about 1.55.
        const uint32_t base = (uint32_t{r.speedStat} * 3145u + 5767168u) / 60u;
        // Even a burstStat of 0 leaves 13107, about 0.2 pixels a frame, so the top speed is always
        // above the base speed.
        const uint32_t burst = (uint32_t{r.burstStat} * 3145u + 786432u) / 60u;
        r.baseSpeed = static_cast<int32_t>(base);
        r.topSpeed = static_cast<int32_t>(base + burst);
        // A sixtieth of the gap, so going from base to top speed takes about 60 frames.
        r.acceleration = static_cast<int32_t>(burst / 60u);
        r.deceleration = 0;
        r.speed = r.baseSpeed;
        r.remaining = kStartDistance;
        r.timer = kDecisionDelay;
        r.stamina = 255;
        r.tick = 0;
        r.place = 255;
        r.spurtState = 0;
        // The player's horse carries a number outside the trait table, and indexing with it would
        // read past the end. Such a runner gets zero chances instead.
        if (r.horse < kHorseCount) {
            const auto& traits = HorseTraitTable[r.horse];
            for (std::size_t i = 0; i < r.spurtChance.size(); ++i) {
                r.spurtChance[i] = static_cast<uint8_t>(traits[i]);
            }
        } else {
            r.spurtChance = {0, 0, 0, 0};
        }
    }
}

void KeibaBody::BeginTurn() { Minigame::NextFrame(*this); }

void KeibaBody::PlaySound(int id) { SoundStartSong(effectSound, id); }

// Fetches a text and converts it from UTF-16 to the CP932 bytes that the message window is given.
// Without a message store the result is an empty string.
std::string KeibaBody::MessageBytes(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? pel::WideToCp932(store->GetText(id)) : std::string();
}

// Numbers inside the table are looked up as messages. Any other number stands for the player's own
// horse, whose name comes from its record, or is empty if there is none.
std::u16string KeibaBody::HorseName(int32_t index) const
{
    if (index >= 0 && index < kHorseCount) {
        CMessage* store = CMessage::GetInstance();
        return store != nullptr ? store->GetText(static_cast<uint32_t>(kHorseNameMessages[index])) : std::u16string();
    }
    return horse != nullptr ? horse->GetName() : std::u16string();
}

std::string KeibaBody::PlayerHorseName() const
{
    return horse != nullptr ? pel::WideToCp932(horse->GetName()) : std::string();
}

void KeibaBody::TakeBoardPalettes()
{
    for (OwnedPaletteSlot& slot : boardPalettes) {
        slot = OwnedPaletteSlot::Take();
    }
}

// Assigning an empty slot object drops the one held, which is how the palettes are given up.
void KeibaBody::ReleaseBoardPalettes()
{
    for (OwnedPaletteSlot& slot : boardPalettes) {
        slot = OwnedPaletteSlot();
    }
}

void KeibaBody::TakeRacePalettes()
{
    for (OwnedPaletteSlot& slot : racePalettes) {
        slot = OwnedPaletteSlot::Take();
    }
}

// Gives up more than TakeRacePalettes takes: the runners' palettes come from the constructor.
// Taking the race palettes again would not bring those back.
void KeibaBody::ReleaseRacePalettes()
{
    for (OwnedPaletteSlot& slot : racePalettes) {
        slot = OwnedPaletteSlot();
    }
    // Only the palettes go; the runners' tile slots stay held.
    for (RunnerSlots& slots : runnerSlots) {
        slots.palette1 = OwnedPaletteSlot();
        slots.palette2 = OwnedPaletteSlot();
    }
}
