// Saved animal images and building fields as they come from a save: every
// rule that reads them must stay in bounds whatever they hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "rules/runtime/crand.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"

using FARMMAIN::AnimalRecord;

namespace {

// Hands out the input front to back by moving data on and shrinking size, so size is what is left.
// Past the end each read gives 0, so a short input still fills all fields.
struct Reader {
    const uint8_t* data;
    std::size_t size;
    // Puts the first byte lowest: bytes 01 02 00 00 give 0x0201. A word cut off by the end of the
    // input gets zeros for its high bytes.
    uint32_t Word()
    {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            w |= uint32_t{Byte()} << (8 * i);
        }
        return w;
    }
    uint8_t Byte()
    {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
};

AnimalRecord ReadRecord(Reader& in)
{
    uint32_t words[AnimalRecord::kWordCount];
    for (uint32_t& w : words) {
        w = in.Word();
    }
    AnimalRecord r;
    r.FromWords(words);
    return r;
}

// Runs the lookups for their table reads alone and drops the results. The record comes in by
// reference, so the caller stores it with the additions made here.
void Look(AnimalRecord& r)
{
    (void)r.GetName();
    (void)r.GetFaceIcon();
    (void)r.GetKindNameId();
    (void)r.GetAgeFaceIcon();
    (void)r.GetStageFaceIcon();
    (void)r.GetStageNameId();
    (void)r.GetAdultFaceIcon();
    (void)r.GetGrownFaceIcon();
    (void)r.GetHeartCount();
    (void)r.GetMaxHearts();
    (void)r.GetBirthEstimate();
    (void)r.GetCoopBirthEstimate();
    (void)r.RollProductGrade();
    // The record's own values serve as the amounts, so a huge saved age becomes a huge, perhaps
    // negative, change in affection.
    r.AddAffection(static_cast<int32_t>(r.GetAge()));
    r.AddOutdoorTime(r.GetAffection());
    (void)AnimalRecord::GetDogHome(r.GetObjectIndex());
    (void)AnimalRecord::GetCoopStallPoint(r.GetObjectIndex());
    (void)AnimalRecord::GetBarnStallPoint(r.GetObjectIndex());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Built once and shared by all inputs, as is the live game that points at it. Whatever a run
    // leaves here is still there for the next one.
    static auto* state = new FARMMAIN::FarmMainData();
    static FARMMAIN::ScopedLiveGame live(state);
    SeedRuntimeRand(1);

    Reader in{data, size};
    FARMMAIN::FarmStock& farm = state->farm;
    farm.house.level = in.Byte();
    // Since the state outlives the call, animals from an earlier input would stay in the slots
    // that a short input doesn't reach.
    farm.coop = FARMMAIN::CoopState{};
    farm.barn = FARMMAIN::BarnState{};
    state->dogs = FARMMAIN::LevelledList{};
    farm.coop.level = in.Word();
    farm.barn.level = in.Word();
    farm.coop.feederBits = in.Word();
    farm.coop.boxFeedBits = in.Word();
    farm.barn.feederBits = in.Word();
    farm.barn.boxFeedBits = in.Word();
    farm.coop.away = in.Byte();
    farm.coop.awaySlot = in.Word();
    farm.barn.away = in.Byte();
    farm.barn.awaySlot = in.Word();
    for (auto* boxes : {&farm.coop.boxes, &farm.barn.boxes}) {
        for (int8_t& b : *boxes) {
            b = static_cast<int8_t>(in.Byte());
        }
    }
    // A braced list is evaluated left to right, so the word is read before the byte.
    farm.coop.nests[0] = {in.Word(), in.Byte()};
    state->dogs.chosen = in.Byte();
    state->dogs.chosenEntry = static_cast<int32_t>(in.Word());
    state->weatherToday = static_cast<int32_t>(in.Byte() % 5);

    // The records: a slot flag byte, then one saved image each, while input lasts.
    for (int i = 0; in.size > 0 && i < 29; ++i) {
        // Bit 0 fills the slot's first field and the other seven bits the second: 0x05 gives 1 and
        // 2.
        const uint8_t flags = in.Byte();
        AnimalRecord r = ReadRecord(in);
        Look(r);
        // The 29 records split by position: 0 to 7 go to the coop, 8 to 23 to barn slots 0 to 15,
        // and 24 to 28 to dog entries 0 to 4.
        if (i < 8) {
            farm.coop.slots[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(flags & 1),
                                                            static_cast<uint8_t>(flags >> 1), r};
        } else if (i < 24) {
            farm.barn.slots[static_cast<std::size_t>(i - 8)] = {static_cast<uint8_t>(flags & 1),
                                                                static_cast<uint8_t>(flags >> 1), r};
        } else {
            state->dogs.entries[static_cast<std::size_t>(i - 24)] = {static_cast<uint8_t>(flags & 1), r};
        }
    }

    (void)farm.coop.FindFreeBox();
    (void)farm.barn.FindFreeBox();
    // Starts at -1 so that the box rules also meet a negative index.
    for (int box = -1; box < 3; ++box) {
        (void)farm.coop.IsBoxReady(box);
        (void)farm.barn.IsBoxReady(box);
        farm.coop.GiveBirth(box);
        farm.barn.GiveBirth(box);
    }
    farm.coop.Hatch(0);
    farm.coop.DayStep();
    farm.barn.DayStep();
    farm.coop.RingBell(false);
    farm.barn.RingBell(true);
    state->dogs.DayStep(state->weatherToday);
    (void)state->dogs.GetChosenIndex();
    state->dogs.SetChosen(farm.coop.awaySlot);
    // Runs before the barn's call, which takes the coop's awaySlot as this one leaves it.
    farm.coop.SetAway(farm.barn.awaySlot);
    farm.barn.SetAway(farm.coop.awaySlot);
    // For the calls that take an unsigned slot, the first pass turns -1 into 0xFFFFFFFF. The
    // removals come last in each pass, so the lookups see the slot before it is cleared.
    for (int i = -1; i < 17; ++i) {
        (void)farm.coop.GetLaidEgg(i);
        (void)farm.coop.GetSlotReturnPoint(static_cast<uint32_t>(i));
        (void)farm.barn.GetSlotReturnPoint(static_cast<uint32_t>(i));
        farm.coop.RemoveRecording(i);
        farm.barn.RemoveRecording(i);
    }
    return 0;
}
