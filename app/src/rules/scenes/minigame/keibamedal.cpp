// The race medal exchange: its prizes, scene and turns.
#include "rules/scenes/minigame/keibamedal.h"

#include <algorithm>
#include <utility>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/spritelist.h"
#include "rules/scenes/minigame/keibamedalbody.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/horseracefield.h"
#include "rules/state/itemtable.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

namespace {

using MedalBody = KeibaMedal::Implement;
using MedalStep = KeibaGame::Implement;

constexpr uint32_t kMedalArrowEntry = 89;
constexpr uint32_t kMedalCursorEntry = 90;
constexpr int16_t kMedalRate = 256;
// The size class handed to the tile pool for the arrows. Both arrows share this one slot, the up
// arrow's tiles at offset 0 and the down arrow's at offset 4.
constexpr int kMedalArrowTiles = 4;
constexpr int kMedalCursorTiles = 2;
constexpr int kMedalGlyphTiles = 7;
constexpr uint16_t kMedalBlendAll = 63;
// Rows 0 and 1 offer these once their first prizes were bought.
constexpr uint8_t kMedalFollowUpA = 10;
constexpr uint8_t kMedalFollowUpB = 11;
constexpr uint32_t kMedalPrizeAVar = 547;
constexpr uint32_t kMedalPrizeAMark = 839;
// Index 8 of the prize table, item 73. Grant puts this one into empty hands through SetItem, where
// the other plain prizes go through SetGoods.
constexpr int32_t kMedalPrizeKindZero = 8;

// Clamps the index into the table, so -1 reads prize 0 and 12 reads prize 11.
const MedalPrize& MedalPrizeAt(int32_t prize)
{
    return MedalPrizeTable[static_cast<std::size_t>(std::clamp<int32_t>(prize, 0, MedalPrizeTable.size() - 1))];
}

} // namespace

// KeibaMedal

KeibaMedal::KeibaMedal(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData& farm)
    : m_body(std::make_unique<Implement>(farm)), m_next(std::move(next))
{
}

// The generator goes first, then the body.
KeibaMedal::~KeibaMedal() { m_next.reset(); }

// Plays the whole exchange before returning, since Main loops until the visit ends. Main's own
// result is null and is dropped; the generator to go on with is the one given to the constructor.
// It is moved out here, so a second call would return null.
std::unique_ptr<SceneGenerator> KeibaMedal::Run()
{
    std::unique_ptr<SceneGenerator> returned = m_body->Main();
    returned.reset();
    return std::move(m_next);
}

// The body

MedalBody::Implement(FARMMAIN::FarmMainData& data) : GeneralEnvironment(KeyRepeat{30, 1}), farm(data), fade(*this)
{
    MessageWindow::Create(window, 0, 31, 0, MessageWindow::kPlain, nullptr, nullptr);
    SoundGetPlayer(&windowSound, 1);
    SoundGetPlayer(&songSound, 0);
    SoundGetPlayer(&effectSound, 2);
    const HandheldAssetBlock arrows = HandheldResourceTable(kMedalArrowEntry);
    const HandheldAssetBlock cursorBlock = HandheldResourceTable(kMedalCursorEntry);
    arrowFile = std::make_unique<AOBCONV::cObjFile>(arrows.data, arrows.size);
    cursorFile = std::make_unique<AOBCONV::cObjFile>(cursorBlock.data, cursorBlock.size);
    // Animation 0 of the arrow file is the up arrow and animation 1 the down arrow. Both take a
    // raw pointer to a file the body keeps owning.
    upArrow.Init(arrowFile.get(), 0, kMedalRate);
    downArrow.Init(arrowFile.get(), 1, kMedalRate);
    cursorSprite.Init(cursorFile.get(), 0, kMedalRate);
    tileSlots.Allocate(kTileArrows, kMedalArrowTiles);
    tileSlots.Allocate(kTileCursor, kMedalCursorTiles);
    tileSlots.Allocate(kTileGlyphs, kMedalGlyphTiles);
    for (OwnedPaletteSlot& slot : palettes) {
        slot = OwnedPaletteSlot::Take();
    }
    replacer.prize = 0;
    // A working copy of the medal count. Input compares prices with it and the heading shows it;
    // Grant lowers it and writes it back to the record.
    medals = FARMMAIN::GetHorseRaceMedals(farm);
    listScroll = 0;
}

MedalBody::~Implement() { MessageWindow::Destroy(window); }

// Sets up the list and the screen, then runs one turn after another until phase 12 sets `done`.
// Within a turn the phase runs before the messages, so a message requested by a key press is seen
// by UpdateMessage in the same turn. Returns null because the next generator belongs to
// KeibaMedal.
std::unique_ptr<SceneGenerator> MedalBody::Main()
{
    BeginForcedBlank();
    GetIoRegisters().Set16(kRegBlendControl, kMedalBlendAll);
    MessageWindow::SetFace(window, kFace);
    // Each row starts with the prize of its own number. This must be complete before
    // WritePrizeNames, which renders the names from `rowPrize` once for the visit.
    for (int16_t row = 0; row < kRowCount; ++row) {
        rowPrize[static_cast<std::size_t>(row)] = static_cast<uint8_t>(row);
    }
    // With the flag set, row 0 offers prize 10 at 250 medals in place of prize 0 at 1000. Grant
    // sets the flag but leaves the row as it is, so the change shows on the next visit.
    if (farm.MedalPrize308Flag != 0) {
        rowPrize[0] = kMedalFollowUpA;
    }
    if (farm.MedalPrize405Flag != 0) {
        rowPrize[1] = kMedalFollowUpB;
    }
    SetUpScreen();
    WritePrizeNames();
    cursor = 0;
    top = 0;
    chosen = 0;
    phase = 0;
    messageStep = MedalStep::kStepFinished;
    done = false;
    fade.StartIn();
    while (!done) {
        BeginTurn();
        RunPhase();
        UpdateMessage();
        // Written after RunPhase and before BuildGlyphs, so the names on the background and the
        // price sprites move by the same `listScroll` in the same turn.
        GetIoRegisters().Set16(kRegBg1VerticalOffset, listScroll);
        BuildGlyphs();
        Draw();
    }
    return nullptr;
}

void MedalBody::BeginTurn() { Minigame::NextFrame(*this); }

void MedalBody::PlaySound(int id) { SoundStartSong(effectSound, id); }

// Yields CP932 bytes for the tile text and the window, or an empty string when there is no message
// store.
std::string MedalBody::MessageBytes(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? pel::WideToCp932(store->GetText(id)) : std::string();
}

// Goes through `rowPrize`, so row 1 costs 900 medals at first and 150 once it offers prize 11.
int32_t MedalBody::PriceOfRow(int32_t row) const
{
    return MedalPrizeAt(rowPrize[static_cast<std::size_t>(std::clamp<int32_t>(row, 0, kRowCount - 1))]).price;
}

// One step of the scene a turn: 0 waits for the fade-in, 1 reads the keys, 2 to 4 wait for the
// answer about leaving, 5 and 6 scroll, 7 waits out the message about too few medals, 8 to 10
// settle an exchange, 11 and 12 fade out. Keys move the list only in phase 1.
void MedalBody::RunPhase()
{
    switch (phase) {
    case 0:
        if (!fade.IsRunning()) {
            phase = 1;
        }
        break;
    case 1: Input(); break;
    case 2:
    case 3:
    case 4:
        if (messageStep == MedalStep::kStepFinished) {
            // Answer 0 leaves the exchange; any other goes back to the list.
            phase = answer != 0 ? 1 : 11;
        }
        break;
    case 5:
        // Moves before it tests, since the scroll starts on a multiple of 16 and would otherwise
        // stop at once. From 16 it runs 12, 8, 4, 0, four turns a row, and ends at 16 times `top`.
        listScroll = static_cast<uint16_t>(listScroll - kScrollStep);
        if (listScroll % kRowHeight == 0) {
            phase = 1;
        }
        break;
    case 6:
        listScroll = static_cast<uint16_t>(listScroll + kScrollStep);
        if (listScroll % kRowHeight == 0) {
            phase = 1;
        }
        break;
    case 7:
        if (messageStep == MedalStep::kStepFinished) {
            phase = 1;
        }
        break;
    case 8:
    case 9:
    case 10:
        if (messageStep == MedalStep::kStepFinished) {
            if (answer != 0) {
                phase = 1;
            } else if (Grant(chosen)) {
                // A granted prize ends the visit, which makes it one exchange a visit.
                phase = 11;
            } else {
                // No place for the prize: said as a declined exchange, and
                // back to the list with the medals kept.
                answer = 1;
                // Phase 10 shares this case, so the nonzero answer is what leads back to the list
                // after the message instead of into Grant again.
                messageStep = MedalStep::kStepRequested;
                phase = 10;
            }
        }
        break;
    case 11:
        fade.StartOut();
        phase = 12;
        break;
    case 12:
        if (!fade.IsRunning()) {
            done = true;
        }
        break;
    default: phase = 1; break;
    }
}

// Takes one action a turn, in the order up, down, A, B. Up and down repeat while held; A and B
// count only when newly pressed.
void MedalBody::Input()
{
    const KeySet repeated = GetRepeatedKeys();
    const KeySet triggered = GetTriggeredKeys();
    if (repeated.up != 0) {
        PlaySound(SE_CURSOR_MOVE);
        cursor = static_cast<int16_t>(std::max(cursor - 1, 0));
        // The window of rows follows only when the cursor leaves it: from cursor 2 and `top` 2, up
        // gives cursor 1 and `top` 1, and phase 5 slides the list from 32 to 16.
        if (cursor < top) {
            --top;
            phase = 5;
        }
    } else if (repeated.down != 0) {
        PlaySound(SE_CURSOR_MOVE);
        cursor = static_cast<int16_t>(std::min(cursor + 1, kRowCount - 1));
        // Moving from row 7 to 8 with `top` 0 gives 8 > 7, so `top` becomes 1. As the cursor stops
        // at row 9, `top` never passes 2.
        if (cursor - top > kVisibleRows - 1) {
            ++top;
            phase = 6;
        }
    } else if (triggered.a != 0) {
        PlaySound(SE_DECIDE);
        // Has to be requested along with the phase change. Left at finished, the step would let
        // phase 7 or 8 pass on the next turn, with an old answer.
        messageStep = MedalStep::kStepRequested;
        // Holds a prize index, not a row: row 0 may stand for prize 10.
        chosen = rowPrize[static_cast<std::size_t>(cursor)];
        if (medals < MedalPrizeAt(chosen).price) {
            phase = 7;
        } else {
            // Set before the message prints, because code 255 in its text is replaced by this
            // prize's name.
            replacer.prize = chosen;
            phase = 8;
        }
    } else if (triggered.b != 0) {
        PlaySound(SE_CANCEL);
        messageStep = MedalStep::kStepRequested;
        phase = 2;
    }
}

// Departs from the written exchange, which puts the prize into the hands
// over whatever they held: that object was lost without a word, and paid
// for. As the 3-D exchange does, the prize goes where it fits (empty hands,
// else the rucksack) or the exchange is refused before anything is marked
// or a medal taken.
bool MedalBody::Grant(int32_t prize)
{
    const MedalPrize& row = MedalPrizeAt(prize);
    FARMMAIN::HeldObject& held = farm.player.held;
    const FARMMAIN::ItemRecord record = FARMMAIN::ItemRecord::FromItemId(row.item);
    // Read once before the hands change, as the placing below still depends on it.
    const bool intoHands = held.IsEmpty();
    // Prize 1's marker is carried only in the hands.
    if (!intoHands && (prize == 1 || !farm.player.rucksack.HasRoomFor(record, 1))) return false;
    // Only prizes 0 and 1 leave marks. The follow-up prizes 10 and 11 set no flag, so they stay on
    // offer.
    if (prize == 0) {
        farm.MedalPrize308Flag = 1;
        FARMMAIN::cPlayerFarm vars(&farm);
        vars.SetVar(kMedalPrizeAVar, vars.GetVar(kMedalPrizeAVar) + 1);
        vars.SetVar(kMedalPrizeAMark, 1);
    } else if (prize == 1) {
        farm.player.AddStaminaStep();
        farm.MedalPrize405Flag = 1;
    }
    if (!intoHands) {
        farm.player.rucksack.AddItemRecord(record, 1, false);
    } else if (prize == 1) {
        // Stores the item number itself, 355, as a reference instead of an item record.
        held.SetReference(static_cast<uint16_t>(row.item));
    } else if (prize == kMedalPrizeKindZero) {
        held.SetItem(record);
    } else {
        held.SetGoods(record);
    }
    // The price is not checked here. The count stays at zero or above because Input lets a prize
    // reach phase 8 only when the medals cover it.
    medals -= row.price;
    farm.medalCount = medals;
    return true;
}
