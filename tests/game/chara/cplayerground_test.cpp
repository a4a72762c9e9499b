// The ground attributes, the action guide, the bells, the barn and coop
// work, the action requests and the hand-over of the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "charafakes.h"
#include "effect/ceffectmng.h"
#include "game/chara/cplayer.h"
#include "npcfixture.h"
#include "peb/pebwriter.h"
#include "spawnplayer.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "zem/zemwriter.h"

namespace groundtest {

using Stack = CharaServices::ItemStack;
using Cell = CharaServices::GroundCell;

// A grid of 20 x 20 cells, a rucksack of eight slots, the two buildings'
// records, the guide and the background as a test sets them.
class GroundServices : public charatest::FakeCharaServices {
public:
    // Eight default stacks, each with a count of 0, which the slot searches below read as an empty
    // slot.
    GroundServices() { slots.resize(8); }

    // The grid; map pixels are 0.625 world units, the origin at (0, 0).
    bool GetGroundGridSize(int32_t& w, int32_t& h) const override
    {
        w = 20;
        h = 20;
        return true;
    }
    bool GetGroundCell(int32_t column, int32_t row, Cell& out) const override
    {
        // Outside the grid the answer is false and out is left alone. Inside it a cell no test has
        // set still answers true, with a default Cell, so an empty cell and the edge of the map
        // stay distinct.
        if (column < 0 || row < 0 || column >= 20 || row >= 20) return false;
        const auto it = grid.find({column, row});
        out = it != grid.end() ? it->second : Cell{};
        return true;
    }
    bool MapPixelToWorld(float px, float pz, float& x, float& z) const override
    {
        // Example: the player's start at world 12 is pixel 19.2, and the front point at world 20.5
        // is pixel 32.8. With eight pixels to a cell these fall in cells 2 and 4.
        x = px * 0.625f;
        z = pz * 0.625f;
        return true;
    }
    bool IsFieldPhase() const override { return fieldPhase; }
    bool FindPlayerTrigger(FacedTrigger& out) const override
    {
        if (!trigger) return false;
        out = *trigger;
        return true;
    }
    // The guide.
    void ShowActionGuideAt(int32_t message, float x, float, float z) override
    {
        // Each of the three guide calls appends one record and leaves the fields it has no value
        // for at zero or empty, so a test can tell from the record which call was made.
        guides.push_back({message, 0, x, z, {}});
    }
    void ShowActionGuide(int32_t message, int32_t value) override { guides.push_back({message, value, 0, 0, {}}); }
    void ShowActionGuideName(const std::u16string& name, int32_t value) override
    {
        guides.push_back({0, value, 0, 0, name});
    }
    bool GetPetName(int32_t place, std::u16string& name) const override
    {
        // The place becomes one digit, so place 2 reads as pet2. This holds for places 0 to 9.
        name = u"pet" + std::u16string(1, char16_t(u'0' + place));
        return true;
    }
    bool GetPendingHorse(bool& grown, std::u16string& name) const override
    {
        // An unset horse means that none is pending. A set one carries the grown flag as its
        // value, so false still counts as a horse.
        if (!horse) return false;
        grown = *horse;
        name = u"horse";
        return true;
    }
    bool CanPlayerObjectTalk() const override { return true; }
    void GetHandsSlot(int32_t& kind, int32_t& item) const override
    {
        kind = handsKind;
        item = handsItem;
    }
    int32_t FindAreaValue(float, float) const override { return area; }
    bool IsAreaFree(float, float) const override { return true; }
    bool GetGameClock(int32_t& h, int32_t& m) const override
    {
        h = hour;
        m = 0;
        return true;
    }
    int32_t GetTodayWeather() const override { return weather; }

    // The rucksack.
    bool Valid(int32_t i) const { return i >= 0 && i < int32_t(slots.size()); }
    int32_t GetSelectedSlot() const override { return selected; }
    Stack GetSelectedStack() const override { return Valid(selected) ? slots[size_t(selected)] : Stack{}; }
    int32_t GetSelectedItemId() const override { return GetSelectedStack().item; }
    uint8_t GetSelectedItemFlag() const override { return GetSelectedStack().flag; }
    void ClearRucksackSelection() override { selected = -1; }
    void SelectSlotRemembered(int32_t slot) override { selected = slot; }
    // Returns what is left in the slot. Taking the whole count or more resets the slot to a
    // default stack, so the count never stays negative: 3 less 3 empties the slot and returns 0.
    int32_t TakeFromSelectedStack(int32_t n) override
    {
        if (!Valid(selected)) return 0;
        Stack& s = slots[size_t(selected)];
        s.count -= n;
        if (s.count <= 0) s = Stack{};
        return s.count;
    }
    void RemoveSelectedStack() override
    {
        if (Valid(selected)) slots[size_t(selected)] = Stack{};
    }
    int32_t FindEmptyRucksackSlot() const override
    {
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].count == 0) return int32_t(i);
        }
        return -1;
    }
    void PutStackInSlot(int32_t slot, int32_t item, int32_t count) override
    {
        if (Valid(slot)) slots[size_t(slot)] = {item, count, 255, 0, 0};
    }
    int32_t FindSlotForItem(int32_t item, uint8_t) const override
    {
        for (size_t i = 0; i < slots.size(); ++i) {
            // The first match from slot 0 wins, whether it is a stack of the item with fewer than
            // nine pieces or an empty slot. An empty slot in front of a started stack is therefore
            // chosen before it. The variant plays no part.
            if ((slots[i].item == item && slots[i].count < 9) || slots[i].count == 0) return int32_t(i);
        }
        return -1;
    }
    int32_t AddItemToRucksack(int32_t item, uint8_t variant) override
    {
        const int32_t slot = FindSlotForItem(item, variant);
        // The old count is read before the slot is overwritten, so a started stack grows by one
        // and an empty slot becomes 1. The stack takes over the variant of the newest piece.
        if (slot >= 0) slots[size_t(slot)] = {item, slots[size_t(slot)].count + 1, variant, 0, 0};
        // Counts attempts, including one that finds no slot and returns -1, so a test can show
        // that the player never even tried to add.
        ++adds;
        return slot;
    }
    void StartErrorScene(int32_t kind, int32_t) override { notices.push_back(kind); }
    void RefreshItemBarCells() override { ++cellRefreshes; }

    // The records.
    int32_t GetFeedStock(int32_t b) const override { return stock[size_t(b)]; }
    int32_t GetFeedCap(int32_t b) const override { return cap[size_t(b)]; }
    // Room is the cap less the stock. With the default cap of 999, a stock of 904 leaves room for
    // 95.
    int32_t GetFeedRoom(int32_t b) const override { return cap[size_t(b)] - stock[size_t(b)]; }
    void AddFeedStock(int32_t b, int32_t n) override { stock[size_t(b)] += n; }
    void TakeFeedStock(int32_t b, int32_t n) override { stock[size_t(b)] -= n; }
    // Troughs and boxes are kept as pairs of building and slot. Filling the same one twice leaves
    // a single entry, so a repeated fill does not show here.
    bool IsFeedSlotFilled(int32_t b, int32_t s) const override { return troughs.count({b, s}) != 0; }
    void FillFeedSlot(int32_t b, int32_t s) override { troughs.insert({b, s}); }
    bool IsBoxFeedFilled(int32_t b, int32_t s) const override { return boxes.count({b, s}) != 0; }
    void FillBoxFeed(int32_t b, int32_t s) override { boxes.insert({b, s}); }
    bool GetNestFlag(int32_t) const override { return nest; }
    void FillNest(int32_t) override { nest = true; }
    int32_t GetBuildingCapacity(bool coop) const override { return coop ? 4 : 0; }
    void RefreshBarnFeedPlace(int32_t p) override { barnPlaces.push_back(p); }
    void RefreshCoopFeedPlace(int32_t p) override { coopPlaces.push_back(p); }
    void MarkCoopSlot(int32_t s) override { marks.push_back(s); }
    void AnswerBell(int32_t b) override { answered.push_back(b); }
    int32_t GetMakerProduct(int32_t kind, int32_t item) const override
    {
        // Maker kind 1 turns the items 23 to 28 into item 60. Every other pairing gives 421, the
        // id the player also holds when the hands are empty, which stands for no product.
        return kind == 1 && item >= 23 && item <= 28 ? 60 : 421;
    }
    // The background.
    void SetBgAnimPlaying(int32_t index, bool playing) override { anims.push_back({index, playing ? 1 : 0}); }
    void SetBgAnimFrame(int32_t index, float) override { anims.push_back({index, 2}); }
    // An animation is reported as finished at the first question, so a state that waits for its
    // end does not depend on real animation data.
    bool BgAnimReachesEnd(int32_t, float) override { return true; }
    bool FindBgNode(const char* name, Point3& out) const override
    {
        const auto it = nodes.find(name);
        if (it == nodes.end()) return false;
        out = it->second;
        return true;
    }

    // Slot 0 holds the stack, selected.
    void Hold(int32_t item, int32_t count)
    {
        slots[0] = {item, count, 255, 0, 0};
        selected = 0;
    }
    // Replaces the whole cell, so leaving out the step clears one set earlier. Note the order in
    // the cell: the step comes before the action.
    void Put(int32_t column, int32_t row, uint16_t action, uint16_t step = 0) { grid[{column, row}] = {0, step, action}; }

    struct Guide {
        int32_t message, value;
        float x, z;
        std::u16string name;
    };
    std::map<std::pair<int32_t, int32_t>, Cell> grid;
    // The defaults describe a plain case: the field phase, ten o'clock, weather 0 and no selected
    // slot. Tests change just the value they are about.
    bool fieldPhase = true;
    std::optional<FacedTrigger> trigger;
    std::vector<Guide> guides;
    std::optional<bool> horse;
    int32_t handsKind = 0;
    int32_t handsItem = 421;
    // In area 8 the water attribute 318 is out of reach; the water test changes this to 9 to bring
    // it into reach.
    int32_t area = 8;
    int32_t hour = 10;
    int32_t weather = 0;
    std::vector<Stack> slots;
    int32_t selected = -1;
    int adds = 0;
    std::vector<int32_t> notices;
    int cellRefreshes = 0;
    std::array<int32_t, 2> stock{0, 0};
    std::array<int32_t, 2> cap{999, 999};
    std::set<std::pair<int32_t, int32_t>> troughs;
    std::set<std::pair<int32_t, int32_t>> boxes;
    bool nest = false;
    std::vector<int32_t> barnPlaces, coopPlaces, marks, answered;
    std::vector<std::pair<int32_t, int32_t>> anims;
    std::map<std::string, Point3> nodes;
};

// Opens the player's inner fields to the tests, so that a situation can be set up directly instead
// of being played through.
class GroundPlayer : public CPlayer {
public:
    void GiveBody() { m_bodyModel = std::make_unique<CCharaBase>(); }
    void GiveMotions(pel::zemw::Bytes& image)
    {
        // The body model must exist already, so GiveBody comes first. The body and the player each
        // load the same image.
        m_bodyModel->LoadZemAnimations(image);
        LoadZemAnimations(image);
    }
    // Undoes both GiveBody and GiveMotions. The player cannot play a motion after this, so it
    // belongs at the very end of a test.
    void DropMotions()
    {
        m_bodyModel.reset();
        motionTracks.clear();
        m_animations.clear();
    }
    void SetFront(const Eigen::Vector3f& point) { m_frontPoint = point; }
    // Sets the held item and the carrying bit together, as the checks on the hands look at both.
    // The rucksack is not touched.
    void Carry(int32_t item)
    {
        m_heldItemId = item;
        SetStateBit(kBitCarrying);
    }
    // The three values are the trough slot, the box slot and the kind. A slot that does not apply
    // is -1, so box 1 of the barn is {-1, 1, 1} and trough 7 of the coop is {7, -1, 2}.
    void SetFeedTarget(int16_t a, int16_t b, int16_t kind) { m_feedTarget = {a, b, kind}; }
    void SetPending(bool tool, bool level)
    {
        m_toolFoundPending = tool ? 1 : 0;
        m_skillLevelPending = level ? 1 : 0;
    }
    void SetSpeed(float factor) { m_speedFactor = factor; }
};

constexpr int32_t kMotionFrames = 60;
// The same mapping as the binding source in the fixture, where each button owns the bit of its own
// index.
constexpr uint32_t kActionButton = 1u << CPlayer::kButtonAction;

// Shared stage for all tests here: a player at a known cell of the grid, with a body, motions,
// sound, effects and one pad. The tests either probe once with Check or step the player frame by
// frame with Frame and EventFrame.
class GroundTest : public ::testing::Test {
protected:
    // Members are set up in the order of their declaration, not of this list. effectFile has to
    // stay declared before effects, which is built from it.
    GroundTest() : effectFile(pel::pebw::NamedEffects({"obj_006_maker"})), effects(effectFile)
    {
        // The source is shared beyond this fixture, so the destructor puts an empty one back.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        std::vector<pel::zemw::Chunk> anims;
        // One animation for every motion index, so whichever motion a state asks for exists. Both
        // keys hold the same values, at frame 0 and at frame 60, so the motion has a length but
        // moves nothing.
        for (int32_t i = 0; i < int32_t(CPlayer::kMotionCount); ++i) {
            const pel::zemw::Chunk channel = pel::zemw::Channel(
                0, true, 0, 0, {pel::zemw::Key{0, 1, {0, 0, 0}}, pel::zemw::Key{kMotionFrames, 1, {0, 0, 0}}});
            anims.push_back(pel::zemw::Animation("m" + std::to_string(i), 0, kMotionFrames, 0, {"root"}, {channel}));
        }
        motionImage = pel::zemw::Image(anims);
        services.effects = &effects;
        services.mainGame = true;
        // An ordinary map for these tests. Map 18 brings the maker's animation and effect, and
        // maps 61 and 572 change what request 2 does, so tests that need those set them.
        services.mapId = 2;
        player->GiveBody();
        player->GiveMotions(motionImage);
        // Cell (2, 2) underfoot, (2, 4) ahead.
        player->SetPosition({12.0f, 0.0f, 12.0f, 1.0f});
        player->SetYaw(0.0f);
        // The front point is set by hand, 8.5 units ahead of the player, so that the probe looks
        // two rows on and not at the neighbouring cell.
        player->SetFront({12.0f, 0.0f, 20.5f});
        player->SetStateBit(CPlayer::kBitFrontPointValid);
        player->BackToIdle();
    }
    ~GroundTest() override
    {
        // services is declared before effects and so outlives it. Without this line it would hold
        // a pointer to a destroyed manager for a moment.
        services.effects = nullptr;
        player->DropMotions();
        pel::SetButtonBindingSource({});
    }
    void Press(uint32_t pressed) { peripheral.GetPadState(0)->SetState(0, pressed, pressed, 0, 0); }
    // One press, one probe and the release. The release keeps the button from still being down in
    // later frames. The result tells whether the probe used the press.
    bool Check()
    {
        Press(kActionButton);
        const bool acted = player->CheckGroundAttribute();
        Press(0);
        return acted;
    }
    std::vector<int32_t> Scripts() const
    {
        std::vector<int32_t> out;
        for (const auto& q : services.queued) out.push_back(q.script);
        return out;
    }
    void Frame()
    {
        // The player wrapper offers the arrow but not the member pointer operator, so the raw
        // pointer is fetched first. A null state is allowed and just skips to the update.
        if (player->GetStateFunction() != nullptr) (player.operator->()->*player->GetStateFunction())();
        player->Update(1.0f / 60.0f);
        UpdateUiSeHistory();
    }
    // The same step for the stored event action instead of the state. There is no null check, so
    // an action has to be set before the call.
    void EventFrame()
    {
        (player.operator->()->*player->GetEventAction())();
        player->Update(1.0f / 60.0f);
        UpdateUiSeHistory();
    }
    // The limit keeps a state that never ends from hanging the run. The loop then stops silently,
    // and the expectations after it have to notice. 400 frames leave room for several motions of
    // 60 frames.
    void RunWhile(CPlayer::StateFunction state, int limit = 400)
    {
        for (int i = 0; i < limit && player->GetStateFunction() == state; ++i) Frame();
    }
    size_t Played(uint32_t id) const { return size_t(std::count(sound.played.begin(), sound.played.end(), id)); }

    GroundServices services;
    pel::zemw::Bytes motionImage;
    std::vector<uint8_t> effectFile;
    CEffectMng effects;
    npctest::NpcSound sound;
    pel::CPeripheral peripheral;
    charatest::ActivePlayer<GroundPlayer> player;
};

// The probe table.

TEST_F(GroundTest, AQuietAttributeAheadLetsTheSignUnderfootBeRead)
{
    // Attribute 253 ahead does not use up the press, so the probe goes on to the player's own cell
    // and finds 900, a script that puts the player into the message wait.
    services.Put(2, 4, 253);
    services.Put(2, 2, 900);
    EXPECT_TRUE(Check());
    EXPECT_EQ(Scripts(), std::vector<int32_t>{900});
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::MessageWaitState);
}

// The counterpart to 900: 511 is queued in the same way, but the player stays idle.
TEST_F(GroundTest, AnEmptyCellAheadAndAScriptUnderfootQueueTheScriptWithoutWaiting)
{
    services.Put(2, 2, 511);
    EXPECT_TRUE(Check());
    EXPECT_EQ(Scripts(), std::vector<int32_t>{511});
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(GroundTest, WaterOutOfReachEndsTheProbeBeforeTheOwnCell)
{
    services.Put(2, 4, 318);
    services.Put(2, 2, 511);
    // Water out of reach stops the probe altogether. The 511 underfoot is not queued, the press
    // stays unused and the probe bit is cleared again.
    EXPECT_FALSE(Check());
    EXPECT_TRUE(Scripts().empty());
    EXPECT_FALSE(player->HasStateBit(CPlayer::kBitActionProbe));
    services.area = 9;
    EXPECT_TRUE(Check());
    EXPECT_EQ(Scripts(), std::vector<int32_t>{318});
}

TEST_F(GroundTest, FilledTroughsAndFullBoxesActSilently)
{
    const struct {
        uint16_t attribute;
        int32_t carried;
    } cases[] = {{378, 376}, {646, 375}, {646, 7}, {632, 375}};
    // The slots follow from the attribute. 378 is slot 1 of the coop, as 384 is slot 7, and 632 is
    // slot 10 of the barn, as 631 is slot 9. Both are marked as filled here.
    services.troughs = {{CharaServices::kCoop, 1}, {CharaServices::kBarn, 10}};
    // The barn's stock is at its cap, so box 646 has no room, neither for fodder 375 nor for the
    // unrelated item 7.
    services.stock[CharaServices::kBarn] = 999;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        services.Put(2, 4, c.attribute);
        player->Carry(c.carried);
        // The press counts as used although nothing happens, so no other action may take it.
        EXPECT_TRUE(Check());
        EXPECT_TRUE(Scripts().empty());
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    }
    // Empty hands at an empty box: its script.
    services.Put(2, 4, 646);
    player->ClearHeldItem();
    services.stock[CharaServices::kBarn] = 0;
    EXPECT_TRUE(Check());
    EXPECT_EQ(Scripts(), std::vector<int32_t>{646});
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::MessageWaitState);
}

// Only the choice is checked: the state is entered but never run, so no slot is filled. In the
// barn 638 to 645 give slots 1 to 8, while 630 and 631 give 0 and 9, so the slot is not one plain
// offset from the attribute.
TEST_F(GroundTest, TroughAttributesChooseTheirSlots)
{
    const struct {
        uint16_t attribute;
        int32_t carried;
        std::array<int16_t, 3> target;
        CPlayer::StateFunction state;
    } cases[] = {
        {630, 375, {0, -1, 0}, &CPlayer::FillFeedPlaceState}, {631, 375, {9, -1, 0}, &CPlayer::FillFeedPlaceState},
        {638, 375, {1, -1, 0}, &CPlayer::FillFeedPlaceState}, {645, 375, {8, -1, 0}, &CPlayer::FillFeedPlaceState},
        {648, 375, {-1, 1, 1}, &CPlayer::FillFeedPlaceState}, {384, 376, {7, -1, 2}, &CPlayer::FillFeedPlaceState},
        {387, 376, {-1, 0, 3}, &CPlayer::FillFeedPlaceState}, {386, 24, {0, -1, 4}, &CPlayer::FillFeedPlaceState},
        {385, 376, {-1, -1, -1}, &CPlayer::StoreChickenFeedState},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        services.Put(2, 4, c.attribute);
        player->Carry(c.carried);
        // Clears the target of the case before. Attribute 385 goes to the store as a whole and
        // must leave all three values at -1.
        player->SetFeedTarget(-1, -1, -1);
        EXPECT_TRUE(Check());
        EXPECT_EQ(player->GetStateFunction(), c.state);
        EXPECT_EQ(player->GetFeedTarget(), c.target);
        player->BackToIdle();
    }
}

TEST_F(GroundTest, TheShippingBinWhileAirborneLeavesTheButtonToOthers)
{
    services.Put(2, 4, 652);
    player->Carry(7);
    player->SetStateBit(CCharaBase::kBitAirborne);
    EXPECT_FALSE(Check());
    player->ClearStateBit(CCharaBase::kBitAirborne);
    EXPECT_TRUE(Check());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::ShipItemState);
}

TEST_F(GroundTest, TheStepAttributesActOnlyInTheFieldPhase)
{
    for (const uint16_t step : {uint16_t(1441), uint16_t(1443)}) {
        for (const bool field : {true, false}) {
            // One number for both loop values: 1441 in the field phase traces as 2883, 1443
            // outside it as 2886.
            SCOPED_TRACE(step * 2 + field);
            services.queued.clear();
            services.fieldPhase = field;
            services.Put(2, 2, 0, step);
            // Called directly and without a press, since step attributes act by being stood on.
            EXPECT_EQ(player->CheckGroundAttribute(), field);
            EXPECT_EQ(Scripts(), field ? std::vector<int32_t>{step} : std::vector<int32_t>{});
        }
    }
}

TEST_F(GroundTest, OnTheHorseARidingScriptAheadWaitsForItsMessage)
{
    player->SetStateBit(CPlayer::kBitRiding);
    services.Put(2, 4, 679);
    EXPECT_TRUE(Check());
    EXPECT_EQ(Scripts(), std::vector<int32_t>{679});
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::MessageWaitState);
}

// The guide.

TEST_F(GroundTest, TheGuideShowsTheTriggerTheCharacterAndTheCell)
{
    services.trigger = CharaServices::FacedTrigger{334, 0, {7.0f, 0.0f, 9.0f}};
    player->UpdateActionGuide();
    ASSERT_EQ(services.guides.size(), 1u);
    EXPECT_EQ(services.guides[0].message, 21000027);
    EXPECT_FLOAT_EQ(services.guides[0].x, 7.0f);
    // Withdrawn so that the next guide has to come from the character ahead.
    services.trigger.reset();

    // A pet ahead (the probe is one unit along the yaw's cosine).
    CCharaBase* pet = charatest::SpawnAs<CCharaBase>(CCharaMng::GetInstance(), 2);
    pet->SetCharaCode(58, 2);
    pet->SetMapObjectIndex(55);
    pet->SetShown(true);
    pet->SetPosition({13.0f, 0.0f, 12.0f, 1.0f});
    services.guides.clear();
    player->UpdateActionGuide();
    ASSERT_EQ(services.guides.size(), 1u);
    EXPECT_EQ(services.guides[0].name, u"pet2");

    // The grown horse: mount on foot, nothing while carrying.
    pet->SetMapObjectIndex(58);
    services.horse = true;
    services.guides.clear();
    player->UpdateActionGuide();
    ASSERT_EQ(services.guides.size(), 1u);
    EXPECT_EQ(services.guides[0].message, 21000024);
    // The count is taken before the update, to show that the guide is actively cleared once and
    // not merely left as it was.
    const int clears = services.guideClears;
    player->Carry(7);
    services.guides.clear();
    player->UpdateActionGuide();
    EXPECT_TRUE(services.guides.empty());
    EXPECT_EQ(services.guideClears, clears + 1);
    // The character lives in the shared manager, not in the fixture, so it has to be removed here
    // or later tests would meet it.
    CCharaMng::GetInstance()->DeleteChara(pet);
}

// The cell is the same both times. With hands kind 1, item 335 gives one message and its neighbour
// 336 the other.
TEST_F(GroundTest, TheHandsDecideTheGuideOfAttribute519)
{
    services.Put(2, 4, 519);
    for (const bool named : {true, false}) {
        services.guides.clear();
        services.handsKind = 1;
        services.handsItem = named ? 335 : 336;
        player->UpdateActionGuide();
        ASSERT_EQ(services.guides.size(), 1u);
        EXPECT_EQ(services.guides[0].message, named ? 21000025 : 21000020);
    }
}

TEST_F(GroundTest, AQuietCellAheadShowsNothingAndTheRunOfCellsPlacesTheGuide)
{
    services.Put(2, 4, 253);
    for (int32_t column = 3; column <= 7; ++column) services.Put(column, 2, 511);
    // World x 17 is pixel 27.2, which is column 3, the left end of the run. The guide must still
    // appear at the middle of all five cells.
    player->SetPosition({17.0f, 0.0f, 12.0f, 1.0f});
    player->SetFront({12.0f, 0.0f, 20.5f});
    player->UpdateActionGuide();
    ASSERT_EQ(services.guides.size(), 1u);
    EXPECT_EQ(services.guides[0].message, 21000009);
    // Columns 3 to 7: map x 40.
    EXPECT_FLOAT_EQ(services.guides[0].x, 40.0f * 0.625f);
    // The middle column of 3 to 7 is 5, and 5 times 8 pixels is 40, or 25 world units. Row 2 gives
    // pixel 16, or 10 units.
    EXPECT_FLOAT_EQ(services.guides[0].z, 16.0f * 0.625f);
}

// The bell.

TEST_F(GroundTest, TheBellIsRungAtItsNodeAndAnsweredByDayInFairWeather)
{
    const struct {
        int32_t weather;
        int32_t hour;
        bool answered;
    } cases[] = {{0, 10, true}, {2, 6, true}, {1, 10, false}, {0, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weather * 100 + c.hour);
        services.weather = c.weather;
        services.hour = c.hour;
        // The records of the case before are dropped, or the ring would be counted twice and the
        // answers would add up.
        services.answered.clear();
        services.anims.clear();
        sound.played.clear();
        services.nodes["joint_farm_bell_1_1"] = {12.0f, 3.0f, 22.0f};
        player->SetSpeed(1.0f);
        // The bell walk moves the player, so each case starts again from the same place, ten units
        // short of the node.
        player->SetPosition({12.0f, 0.0f, 12.0f, 1.0f});
        player->StartBellAction(0);
        EXPECT_TRUE(player->IsPaused());
        bool rang = false;
        for (int i = 0; i < 600 && player->GetEventAction() == &CPlayer::BellAction; ++i) {
            EventFrame();
            // Looks at the first frame in which the bell has sounded. By then motion 124 has
            // reached at least frame 30 of its 60, and the player is near the node.
            if (!rang && Played(0x40039) == 1) {
                rang = true;
                EXPECT_GE(player->GetMotionFrameOf(124), 30.0f);
                EXPECT_NEAR(player->GetPosition().z, 22.0f, 13.0f);
                // Animation 2 from frame 0, playing.
                EXPECT_EQ(services.anims, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {2, 1}}));
            }
        }
        EXPECT_TRUE(rang);
        EXPECT_EQ(services.answered, c.answered ? std::vector<int32_t>{CharaServices::kBarn} : std::vector<int32_t>{});
        // The player is released in every case, answered or not; weather and hour decide only
        // whether the animals' building is told.
        EXPECT_FALSE(player->IsPaused());
        EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
    }
}

TEST_F(GroundTest, AStalledBellWalkResumesThePlayerUnrung)
{
    services.nodes["joint_farm_bell_2_1"] = {12.0f, 0.0f, 80.0f};
    // With a speed of zero the player cannot cover the 68 units to the node. The action has to
    // give up within 100 frames, and the game must not stay paused.
    player->SetSpeed(0.0f);
    player->StartBellAction(1);
    for (int i = 0; i < 100 && player->GetEventAction() == &CPlayer::BellAction; ++i) EventFrame();
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_EQ(Played(0x40039), 0u);
    EXPECT_TRUE(services.answered.empty());
}

// The barn and the coop.

TEST_F(GroundTest, TakingFromAStoreGivesAtMostNine)
{
    for (const auto& [stock, given, left] : {std::tuple{4, 4, 0}, std::tuple{20, 9, 11}}) {
        SCOPED_TRACE(stock);
        // An empty rucksack for each case, so the fodder lands in slot 0 and does not join the
        // stack of the case before.
        services.slots.assign(8, Stack{});
        services.stock[CharaServices::kBarn] = stock;
        player->ChangePlayerState(&CPlayer::TakeFodderState);
        RunWhile(&CPlayer::TakeFodderState);
        EXPECT_EQ(services.slots[0].item, 375);
        EXPECT_EQ(services.slots[0].count, given);
        EXPECT_EQ(services.stock[CharaServices::kBarn], left);
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::PutAwayState);
        RunWhile(&CPlayer::PutAwayState);
    }
    // A full rucksack: notice 0, nothing taken.
    for (Stack& s : services.slots) s = {7, 9, 255, 0, 0};
    player->ChangePlayerState(&CPlayer::TakeChickenFeedState);
    services.stock[CharaServices::kCoop] = 5;
    Frame();
    EXPECT_EQ(services.notices, std::vector<int32_t>{0});
    EXPECT_EQ(services.stock[CharaServices::kCoop], 5);
}

TEST_F(GroundTest, TheCropGoesInWholePortionsAndAStoreWithoutRoomTakesNothing)
{
    services.Hold(6, 5);
    player->Carry(6);
    // Room for 95 takes three crops of 30 each, 90 in all. The 5 left over are less than a
    // portion, so two of the five crops stay in the slot and in the hands.
    services.stock[CharaServices::kCoop] = 999 - 95;
    player->ChangePlayerState(&CPlayer::FeedCropToStoreState);
    RunWhile(&CPlayer::FeedCropToStoreState);
    EXPECT_EQ(services.stock[CharaServices::kCoop], 999 - 95 + 90);
    EXPECT_EQ(services.slots[0].count, 2);
    EXPECT_TRUE(player->IsCarrying());
    EXPECT_EQ(player->GetHeldItemId(), 6);

    services.Hold(376, 4);
    player->Carry(376);
    // No room at all: the state still ends, but the stack, the stock and the hands stay as they
    // were.
    services.stock[CharaServices::kCoop] = 999;
    player->ChangePlayerState(&CPlayer::StoreChickenFeedState);
    RunWhile(&CPlayer::StoreChickenFeedState);
    EXPECT_EQ(services.slots[0].count, 4);
    EXPECT_EQ(services.stock[CharaServices::kCoop], 999);
    EXPECT_TRUE(player->IsCarrying());
    EXPECT_EQ(player->GetHeldItemId(), 376);
}

TEST_F(GroundTest, TheCoopsExtraPlaceAndItsIncubatorAreFilled)
{
    for (const int16_t kind : {int16_t(3), int16_t(4)}) {
        SCOPED_TRACE(kind);
        services.Hold(kind == 3 ? 376 : 24, 2);
        player->Carry(kind == 3 ? 376 : 24);
        services.marks.clear();
        player->ChangePlayerState(&CPlayer::FillFeedPlaceState);
        // The target is set after the state has been entered and before its first frame, so the
        // state reads it while running.
        player->SetFeedTarget(kind == 3 ? -1 : 0, kind == 3 ? 0 : -1, kind);
        RunWhile(&CPlayer::FillFeedPlaceState);
        // Kind 3 fills box 0 and marks coop slot 1; kind 4 fills the nest and marks slot 0. Each
        // uses one of the two pieces.
        EXPECT_EQ(services.marks, std::vector<int32_t>{kind == 3 ? 1 : 0});
        EXPECT_EQ(services.slots[0].count, 1);
    }
    EXPECT_TRUE(services.IsBoxFeedFilled(CharaServices::kCoop, 0));
    EXPECT_TRUE(services.nest);
}

TEST_F(GroundTest, AMakerOffTheMakerMapsGivesItsProductQuietlyAndOneMakingNothingKeepsTheStack)
{
    // The whole stack goes in at once: three of item 24 come out as three of item 60. On map 2
    // this happens without animation or sound.
    services.Hold(24, 3);
    player->Carry(24);
    player->StartMakerState(388);
    RunWhile(&CPlayer::MakerState);
    // The input's slot freed, the product goes there with the input's count.
    EXPECT_EQ(services.slots[0].item, 60);
    EXPECT_EQ(services.slots[0].count, 3);
    EXPECT_TRUE(services.anims.empty());
    EXPECT_EQ(Played(0x40097), 0u);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::PutAwayState);

    // Milk into the wool maker makes nothing: nothing is used, no wait for
    // a slot the full rucksack would never give.
    for (Stack& s : services.slots) s = {7, 9, 255, 0, 0};
    // Comes after the loop, as it replaces slot 0 of the otherwise full rucksack.
    services.Hold(36, 2);
    player->Carry(36);
    player->StartMakerState(651);
    RunWhile(&CPlayer::MakerState);
    EXPECT_EQ(services.slots[0].item, 36);
    EXPECT_EQ(services.slots[0].count, 2);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::PutAwayState);
}

TEST_F(GroundTest, TheMakerOfMap18PlaysItsAnimationAndEffect)
{
    services.mapId = 18;
    services.nodes["joint_maker1_2"] = {1.0f, 2.0f, 3.0f};
    services.Hold(24, 1);
    player->Carry(24);
    player->StartMakerState(388);
    RunWhile(&CPlayer::MakerState);
    // Background animation 1 is started, set to a frame and stopped, in this order. The stop
    // follows quickly because the fake reports the end at once.
    EXPECT_EQ(services.anims, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {1, 0}}));
    EXPECT_EQ(Played(0x40097), 1u);
    EXPECT_EQ(effects.GetLiveEffects().size(), 1u);
}

// The requests.

TEST_F(GroundTest, TheMotionRequestsStoreTheirActionAndMotion)
{
    const struct {
        int32_t request;
        CPlayer::StateFunction action;
        int16_t motion;
        float height;
    } cases[] = {
        {9, &CPlayer::EventLoopMotionAction, 134, 5.5f},   {32, &CPlayer::EventLoopMotionAction, 134, 5.5f},
        {35, &CPlayer::EventLoopMotionAction, 104, 0.0f},  {46, &CPlayer::EventMotionOnceAction, 138, 0.0f},
        {25, &CPlayer::EventMotionAction, 31, 0.0f},       {30, &CPlayer::EventMotionAction, 36, 0.0f},
        {31, &CPlayer::EventMotionSoundAction, 37, 0.0f}, {20, &CPlayer::EventMotionAction, 128, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        // Tools and action are reset before each request, so a result left by the case before
        // cannot pass for this one.
        player->DetachToolModels();
        player->RequestAction(&CPlayer::EventMoveAction);
        player->RequestAction(c.request);
        EXPECT_EQ(player->GetEventAction(), c.action);
        EXPECT_EQ(player->GetEventMotion(), c.motion);
        // A height of 0 in the table means that the height is not checked for that request.
        if (c.height != 0.0f) {
            EXPECT_FLOAT_EQ(player->GetHeightOffset(), c.height);
        }
    }
    // The rod of 35 is the active tool.
    player->RequestAction(35);
    EXPECT_EQ(player->GetActiveToolId(), 40);
}

TEST_F(GroundTest, Request25PlaysMotion31Faster)
{
    player->Carry(7);
    player->RequestAction(25);
    EventFrame();
    EXPECT_EQ(player->GetMotionIndex(), 31);
    ASSERT_FALSE(player->motionTracks.empty());
    // The newest track is the last one, and it runs at one and a half times the normal speed, even
    // with an item in the hands.
    EXPECT_FLOAT_EQ(player->motionTracks.back().speed, 1.5f);
}

TEST_F(GroundTest, TheMoveRequestsDigOnMineFloorsAndWaitForPendingResults)
{
    // On these two maps request 2 leaves the move action in place; on map 2 it stores the hoe
    // action.
    for (const int32_t map : {61, 572}) {
        services.mapId = map;
        player->RequestAction(&CPlayer::EventMoveAction);
        player->RequestAction(2);
        EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction) << map;
    }
    services.mapId = 2;
    player->RequestAction(2);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventHoeAction);

    // Either pending result alone is enough to hold request 7 back, so the hoe action from before
    // stays. Once both are cleared, the same request stores the move action.
    for (const auto& [tool, level] : {std::pair{true, false}, std::pair{false, true}}) {
        player->SetPending(tool, level);
        player->RequestAction(7);
        EXPECT_EQ(player->GetEventAction(), &CPlayer::EventHoeAction);
    }
    player->SetPending(false, false);
    player->RequestAction(7);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
}

TEST_F(GroundTest, TheBedRequestEmptiesTheHandsFirst)
{
    services.Hold(7, 1);
    player->Carry(7);
    player->RequestAction(8);
    // The hands are emptied on both sides by the request itself, before any frame runs: the
    // player's carrying bit, and the selection and hands item in the services.
    EXPECT_FALSE(player->IsCarrying());
    EXPECT_EQ(services.selected, -1);
    EXPECT_EQ(services.hands.first, 421);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::GoToBedAction);
}

// The hand-over.

TEST_F(GroundTest, ACarriedItemBlocksTheHandOverButAForcedHoldTakesIt)
{
    player->Carry(7);
    // All three ways of handing over refuse while something is carried, and they refuse before the
    // rucksack is touched.
    EXPECT_FALSE(player->StoreItemInRucksack(5));
    EXPECT_FALSE(player->PickUpStack({5, 2, 255, 0, 0}));
    EXPECT_FALSE(player->TakeStackInHands({5, 2, 255, 0, 0}));
    EXPECT_EQ(services.adds, 0);
    EXPECT_TRUE(std::all_of(services.slots.begin(), services.slots.end(), [](const Stack& s) { return s.count == 0; }));

    services.hasPlayerObject = true;
    services.carryShown = true;
    // The last argument is the force. Without it the carried item 7 blocks the new one; with it
    // item 9 takes its place in the hands.
    EXPECT_FALSE(player->HoldSlotItem({9, 1, 255, 0, 0}, false));
    EXPECT_TRUE(player->HoldSlotItem({9, 1, 255, 0, 0}, true));
    EXPECT_EQ(player->GetHeldItemId(), 9);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::ReceiveHeldItemState);
}

TEST_F(GroundTest, StowingOnRequestEndsCarryingAtOnce)
{
    services.Hold(7, 1);
    player->Carry(7);
    // No frame is run after this call. The hands are empty, the state is idle and the player
    // stands by for events as soon as it returns.
    player->RequestStowHeldItem();
    EXPECT_FALSE(player->IsCarrying());
    EXPECT_EQ(player->GetHeldItemId(), 421);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_TRUE(player->IsInEventStandby());
}

TEST_F(GroundTest, StoringOnePieceAddsOnceAndSelectsIt)
{
    EXPECT_TRUE(player->StoreItemInRucksack(5));
    // One call to the rucksack and one piece in the slot, so the piece is not added a second time
    // when it is put into the hands.
    EXPECT_EQ(services.adds, 1);
    EXPECT_EQ(services.slots[0].count, 1);
    EXPECT_EQ(player->GetHeldItemId(), 5);
    EXPECT_EQ(player->GetEventAction(), &CPlayer::ReceiveItemState);
}

} // namespace groundtest
