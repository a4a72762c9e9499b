/*
 * Runs the player's item states frame by frame: picking up, putting down, shipping, throwing,
 * eating and moving a stack between hands and rucksack. A scripted service object plays the
 * rucksack, the map, the HUD and the records, and keeps a list of what the states asked of it. The
 * fixture gives the player a body and a plain motion for each motion number, so the moments tied
 * to motion frames can be measured. A test sets up the stack and the carried item together, enters
 * a state, and steps it until it ends. Notices stay open until the test closes them, which shows
 * what a state does before, during and after the wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "charafakes.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/cplayer.h"
#include "game/talk/cmentaliconscene.h"
#include "npcfixture.h"
#include "peb/pebwriter.h"
#include "spawnplayer.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "zem/zemwriter.h"

namespace {

using Stack = CharaServices::ItemStack;

// A rucksack of eight slots with its selection and remembered slot, and
// the map, HUD and records as a test sets them; what the states asked.
class ItemServices : public charatest::FakeCharaServices {
public:
    // Keeps a reference to the state view, so the view has to outlive this object. The slots start
    // as default stacks, which the tests read as item 421 with count 0.
    explicit ItemServices(charatest::FakeStateView& view) : state(view) { slots.resize(8); }

    // The rucksack.
    bool Valid(int32_t i) const { return i >= 0 && i < int32_t(slots.size()); }
    int32_t GetSelectedSlot() const override { return selected; }
    // Without a valid selection this gives a default stack, so the item and flag queries built on
    // it answer "empty" and never index outside the slots.
    Stack GetSelectedStack() const override { return Valid(selected) ? slots[size_t(selected)] : Stack{}; }
    int32_t GetSelectedItemId() const override { return GetSelectedStack().item; }
    uint8_t GetSelectedItemFlag() const override { return GetSelectedStack().flag; }
    void SelectRememberedSlot() override
    {
        // An empty remembered slot leaves the selection as it was. That is why the selection stays
        // at -1 after the last item is used up.
        if (Valid(remembered) && slots[size_t(remembered)].count > 0) selected = remembered;
    }
    // The remembered slot is kept, which lets a later take-out find the stack that was put away.
    void ClearRucksackSelection() override { selected = -1; }
    void SetHandsStack(int32_t item, uint8_t variant, uint8_t flag) override
    {
        hands = {item, flag};
        handsVariant = variant;
    }
    uint8_t GetItemVariant(int32_t item) const override
    {
        const auto it = variants.find(item);
        // 255 is the variant of an item with no entry. Tests give the ball an entry so that its
        // variant has to match that of a stack.
        return it != variants.end() ? it->second : 255;
    }
    int32_t FindSlotForItem(int32_t item, uint8_t variant) const override
    {
        // Searches twice: first for a stack of the same item and variant with fewer than 9 pieces,
        // then for the first empty slot. A matching stack thus wins even when an empty slot lies
        // before it. The result is -1 when neither exists.
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].item == item && slots[i].variant == variant && slots[i].count < 9) return int32_t(i);
        }
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].count == 0) return int32_t(i);
        }
        return -1;
    }
    int32_t AddItemToRucksack(int32_t item, uint8_t variant) override
    {
        // Uses the same search that answers the question about room, so both agree on the slot. -1
        // means nothing was stored.
        const int32_t slot = FindSlotForItem(item, variant);
        if (slot < 0) return -1;
        Stack& s = slots[size_t(slot)];
        s.item = item;
        s.variant = variant;
        ++s.count;
        return slot;
    }
    int32_t TakeFromSelectedStack(int32_t n) override
    {
        if (!Valid(selected)) return 0;
        Stack& s = slots[size_t(selected)];
        s.count -= n;
        // A stack that runs out becomes a default one, so its item number and variant do not
        // linger. The result is what is left: taking 1 from 3 returns 2, taking 1 from 1 returns
        // 0.
        if (s.count <= 0) s = Stack{};
        return s.count;
    }
    void RemoveSelectedStack() override
    {
        if (Valid(selected)) slots[size_t(selected)] = Stack{};
    }
    // The HUD.
    int32_t TakeItemBarRequest() override { return std::exchange(barRequest, -1); }
    void RefreshItemBarCells() override { ++cellRefreshes; }
    // The notice stays open until a test clears `noticeOpen`. A state that waits for it therefore
    // hangs on purpose, and the test decides on which frame it goes on.
    void StartErrorScene(int32_t kind, int32_t) override
    {
        notices.push_back(kind);
        noticeOpen = true;
    }
    bool IsNoticeOpen() const override { return noticeOpen; }
    void StartHeroGaugeChange(int32_t item) override { gaugeChanges.push_back(item); }
    void UnlockRecipesForItem(int32_t item) override { unlocked.push_back(item); }
    void QueueTutorial(int32_t tutorial) override { tutorials.push_back(tutorial); }
    // Each item costs 50 apart from the one a test marks as unpriced. Price 0 is what makes the
    // shipping state refuse.
    int32_t GetItemPrice(int32_t item) const override { return item == unpriced ? 0 : 50; }
    bool IsEventLocked() const override { return eventLocked; }
    int32_t GetItemClass(int32_t item) const override { return item == drink ? 1 : 0; }
    // Written into the shared view, so a test can read and preset the variable through
    // `state.vars`.
    void SetScriptVar(uint32_t id, int32_t value) override { state.vars[id] = value; }
    // The map.
    bool GetPickUpTile(int32_t map, float, float, PickTile& out) const override
    {
        // The tile exists on the current map alone; a query for another map finds nothing.
        if (!tile || map != mapId) return false;
        out = *tile;
        return true;
    }
    Stack PeekPlacedItem(int32_t, float, float) const override { return placed; }
    // Tries the ball, then the tile, the placed item and the ground item, and removes what it
    // hands out, so a second call cannot return the same piece. `takes` counts the calls too that
    // find nothing; a test expecting 0 shows that the state did not even ask.
    Stack TakeTileItem(int32_t, float, float) override
    {
        ++takes;
        if (ballNear) {
            ballNear = false;
            return {322, 1, GetItemVariant(322)};
        }
        if (tile) {
            const Stack s{tile->item, 1, tile->variant};
            tile.reset();
            return s;
        }
        if (placed.item != 421) return std::exchange(placed, Stack{});
        if (groundItem != 421) return {std::exchange(groundItem, 421), 1, GetItemVariant(groundItem)};
        return {};
    }
    int32_t CanPlaceItem(int32_t, float, float, int32_t) const override { return placeAnswer; }
    // The frame is stored with the item, since the tests care about when in the motion the
    // placement happens.
    void PlaceItem(int32_t, float, float, int32_t item, uint8_t) override { placedItems.push_back({item, frame}); }
    int32_t FindObjectInFront() const override { return frontObject; }
    void AddMapObject(int32_t index) override { added.push_back(index); }
    void RemoveMapObject(int32_t index) override { removed.push_back(index); }
    void NotifyShipping() override { ++shippingNotices; }
    int32_t FindAreaValue(float, float) const override { return area; }
    bool IsAreaFree(float, float) const override { return areaFree; }
    void ShipItem(int32_t item, int32_t count, uint8_t variant) override { shipped.push_back({item, count, variant}); }
    void SetOffer(int32_t item, int32_t kind, uint8_t flag) override { offers.push_back({item, kind, flag}); }
    // The records and the field objects.
    bool GetBallFlag() const override { return ballFlag; }
    void MarkBallPickedUp() override { flagB = true; }
    void StoreBallPosition() override { ++ballPositions; }
    int32_t CountPets() const override { return pets; }
    int32_t GetNestEgg(int32_t place) const override
    {
        const auto it = nests.find(place);
        return it != nests.end() ? it->second : -1;
    }
    void ClearNestEgg(int32_t place) override { nests.erase(place); }
    bool IsBallNear(int32_t, float, float, float) const override { return ballNear; }
    int32_t FindGroundItemNear(float, float, float, float, bool searchAll) const override
    {
        // The flag is logged from a const query, which is why the list is mutable.
        searches.push_back(searchAll);
        return groundItem;
    }
    int32_t CanPlaceGroundItem(int32_t, float, float, float, bool) override { return groundAnswer; }
    void ReleaseFieldModel(int32_t slot) override { releasedModels.push_back(slot); }
    bool SpawnThrownItem(int32_t item, int32_t, const Point3&, const Point3&, LandingCallback landed) override
    {
        thrown.push_back(item);
        // The landing is not run here. The callback is kept so that a test can call it with points
        // of its own choice, several times if needed.
        landing = std::move(landed);
        return true;
    }
    void SpawnDropEgg(int32_t item, int32_t, float x, float y, float z) override { eggs.push_back({item, x, y, z}); }

    // Slot 0 holds the stack, selected and remembered.
    void Hold(int32_t item, int32_t count, uint8_t variant = 255, uint8_t flag = 0)
    {
        // Selecting and remembering the same slot is the normal condition while an item is
        // carried. The player's side is set separately with Carry, and the two have to name the
        // same item.
        slots[0] = {item, count, variant, flag, 0};
        selected = 0;
        remembered = 0;
    }
    void FillRucksack(int32_t item)
    {
        // Nine pieces are the limit in FindSlotForItem, so no slot is left for another item, nor
        // for one more of this kind.
        for (Stack& s : slots) s = {item, 9, 255, 0, 0};
    }

    charatest::FakeStateView& state;
    std::vector<Stack> slots;
    int32_t selected = -1;
    int32_t remembered = 0;
    uint8_t handsVariant = 255;
    std::map<int32_t, uint8_t> variants;
    // -1 means no request. Reading it takes it back to -1, so a request is handled once; the value
    // staying in place shows that the player did not read it.
    int32_t barRequest = -1;
    int cellRefreshes = 0;
    std::vector<int32_t> notices;
    bool noticeOpen = false;
    std::vector<int32_t> gaugeChanges;
    std::vector<int32_t> unlocked;
    std::vector<int32_t> tutorials;
    int32_t unpriced = -1;
    int32_t drink = -1;
    bool eventLocked = false;
    // Empty means there is no tile to pick from. Taking the item resets it, so a tile that still
    // has a value proves that nothing was taken.
    std::optional<PickTile> tile;
    Stack placed;
    int takes = 0;
    // The map's answer to a placement: 0 accepts, 1 refuses, and 2, used with map 30, leaves the
    // decision to the field objects.
    int32_t placeAnswer = 0;
    struct Placed {
        int32_t item;
        int frame;
    };
    std::vector<Placed> placedItems;
    // Counted up by the fixture after each frame. Tests set it to 0 before entering a state, which
    // makes the stored frames relative to that state's start.
    int frame = 0;
    int32_t frontObject = 116;
    std::vector<int32_t> added;
    std::vector<int32_t> removed;
    int shippingNotices = 0;
    int32_t area = 8;
    bool areaFree = true;
    struct Shipped {
        int32_t item, count;
        uint8_t variant;
        bool operator==(const Shipped&) const = default;
    };
    std::vector<Shipped> shipped;
    struct Offer {
        int32_t item, kind;
        uint8_t flag;
    };
    std::vector<Offer> offers;
    bool ballFlag = false;
    bool flagB = false;
    int ballPositions = 0;
    int32_t pets = 0;
    std::map<int32_t, int32_t> nests;
    bool ballNear = false;
    // 421 means that nothing lies on the ground.
    int32_t groundItem = 421;
    mutable std::vector<bool> searches;
    // The field objects' answer, asked when the map itself has no tile to decide: 0 refuses, 2
    // places.
    int32_t groundAnswer = 0;
    std::vector<int32_t> releasedModels;
    std::vector<int32_t> thrown;
    LandingCallback landing;
    struct Egg {
        int32_t item;
        float x, y, z;
    };
    std::vector<Egg> eggs;
};

// Opens the player's protected members to the tests, so that a body, motions, a front point and a
// carried item can be set without going through the game's own setup.
class ItemPlayer : public CPlayer {
public:
    void GiveBody() { m_bodyModel = std::make_unique<CCharaBase>(); }
    void GiveMotions(pel::zemw::Bytes& image)
    {
        // The body is dereferenced here, so GiveBody has to come first. The same image goes to the
        // body and to the player, which keeps the motions of both the same length.
        m_bodyModel->LoadZemAnimations(image);
        LoadZemAnimations(image);
    }
    // Undoes GiveBody and GiveMotions. The fixture calls it before its members, among them the
    // motion image, are destroyed.
    void DropMotions()
    {
        m_bodyModel.reset();
        motionTracks.clear();
        m_animations.clear();
    }
    void SetFront(const Eigen::Vector3f& point) { m_frontPoint = point; }
    // Sets the player's side alone: item, flag and carrying bit. The rucksack is untouched, which
    // is enough for CanThrow, while the states that use up a piece need Hold as well.
    void Carry(int32_t item, uint8_t flag = 0)
    {
        m_heldItemId = item;
        m_heldItemFlag = flag;
        SetStateBit(kBitCarrying);
    }
    void SetCommonModel(int32_t n) { m_heldCommonModel = n; }
};

class EatIcons : public CMentalIconScene {
public:
    // Records the type and the duration and returns no icon, so the state under test has to cope
    // without one.
    MoodIcon* ShowIcon(int32_t, int32_t, int32_t type, bool, float frames, bool) override
    {
        shown.push_back({type, frames});
        return nullptr;
    }
    std::vector<std::pair<int32_t, float>> shown;
};

// The sound system with one id that keeps playing.
class HoldingSound : public npctest::NpcSound {
public:
    // Answers for one id and only while the switch is on. This lets a test hold back eating on the
    // spot for as long as it wants.
    bool IsPlayingId(uint32_t id) override { return holding && id == 0x40084; }
    bool holding = false;
};

// Length of each test motion. A state that acts at its motion's end does so near frame 60 at
// normal speed, and one that acts earlier is clearly apart from it.
constexpr int32_t kMotionFrames = 60;
constexpr uint32_t kActionButton = 1u << CPlayer::kButtonAction;

class ItemStates : public ::testing::Test {
protected:
    ItemStates()
        : services(state), effectFile(pel::pebw::NamedEffects({"cha_002_jump"})), effects(effectFile)
    {
        // Binds button n to bit n, so the mask of the action button is the plain shift used in
        // `kActionButton`.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        std::vector<pel::zemw::Chunk> anims;
        // Each motion number gets its own animation with one root channel and two equal keys, at
        // frame 0 and at the last frame. Any state can thus start its motion and reach the end,
        // and the motion adds no movement of its own.
        for (int32_t i = 0; i < int32_t(CPlayer::kMotionCount); ++i) {
            const pel::zemw::Chunk channel = pel::zemw::Channel(
                0, true, 0, 0, {pel::zemw::Key{0, 1, {0, 0, 0}}, pel::zemw::Key{kMotionFrames, 1, {0, 0, 0}}});
            anims.push_back(pel::zemw::Animation("m" + std::to_string(i), 0, kMotionFrames, 0, {"root"}, {channel}));
        }
        motionImage = pel::zemw::Image(anims);
        services.effects = &effects;
        services.mainGame = true;
        services.mapId = 2;
        services.farmArea = true;
        // The body comes before the motions, and the return to idle last, when position, yaw and
        // front point are in place. The front point lies 8.5 units ahead along z and is set
        // directly.
        player->GiveBody();
        player->GiveMotions(motionImage);
        player->SetPosition({5.0f, 0.0f, 5.0f, 1.0f});
        player->SetYaw(0.0f);
        player->SetFront({5.0f, 0.0f, 13.5f});
        player->BackToIdle();
    }
    ~ItemStates() override
    {
        // The services still point at the effect manager, which is a member of this fixture, so
        // the pointer is cleared first. The button source is global and is reset so that it does
        // not reach other tests.
        services.effects = nullptr;
        player->DropMotions();
        pel::SetButtonBindingSource({});
    }
    // The same mask is passed twice, so a press counts as newly pressed as well as held. It stays
    // until the next call; tests press 0 afterwards so that the following frames do not see the
    // button again.
    void Press(uint32_t pressed) { peripheral.GetPadState(0)->SetState(0, pressed, pressed, 0, 0); }
    // One frame of the player's own state.
    void Frame()
    {
        // The state runs before the update that advances the motion, so it sees the motion frame
        // of the previous step. The state is called through its member pointer, and a player
        // without a state is just updated.
        if (player->GetStateFunction() != nullptr) (player.operator->()->*player->GetStateFunction())();
        player->Update(1.0f / 60.0f);
        UpdateUiSeHistory();
        ++services.frame;
    }
    // Frames until the state is left (at most `limit`).
    void RunWhile(CPlayer::StateFunction state, int limit = 400)
    {
        // Returns quietly at the limit, and at once if the state is not the current one. Tests
        // check the state afterwards where the difference matters.
        for (int i = 0; i < limit && player->GetStateFunction() == state; ++i) Frame();
    }
    void PickUp()
    {
        Press(kActionButton);
        // A failed assertion leaves this helper alone, not the calling test, which then goes on
        // with its own checks. The button is released before the state runs.
        ASSERT_TRUE(player->TryPickUp());
        Press(0);
        RunWhile(&CPlayer::PickUpState);
    }
    std::vector<std::string> Effects() const
    {
        std::vector<std::string> names;
        for (const auto& live : effects.GetLiveEffects()) {
            const CEffectResource* r = live->GetResource();
            // An effect without a resource still gets an empty name, so positions in this list
            // match those in the list of live effects.
            names.emplace_back(r != nullptr ? r->GetName() : "");
        }
        return names;
    }
    size_t Played(uint32_t id) const { return size_t(std::count(sound.played.begin(), sound.played.end(), id)); }

    // The order matters: `services` keeps a reference to `state`, and `effects` is built from
    // `effectFile`, so each has to be declared after what it uses.
    charatest::FakeStateView state;
    ItemServices services;
    pel::zemw::Bytes motionImage;
    std::vector<uint8_t> effectFile;
    CEffectMng effects;
    HoldingSound sound;
    pel::CPeripheral peripheral;
    charatest::ActivePlayer<ItemPlayer> player;
};

TEST_F(ItemStates, APickUpOfTheCarriedKindJoinsItsStackAndKeepsCarrying)
{
    services.tile = CharaServices::PickTile{5, 10, 150, 2};
    // The variant of the stack equals that of the tile, 2. With another variant the piece would go
    // to a slot of its own and not make 3 into 4.
    services.Hold(150, 3, 2);
    player->Carry(150);
    PickUp();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(services.slots[0].count, 4);
    EXPECT_TRUE(player->IsCarrying());
    EXPECT_EQ(Played(0x40005), 1u);
    EXPECT_EQ(Played(0x40006), 0u) << "no put-away motion";
    EXPECT_EQ(player->GetHeldItemId(), 150);

    // Another kind goes into its own slot and is put away; the remembered
    // stack comes back into the hands.
    services.tile = CharaServices::PickTile{5, 11, 160, 255};
    // Item 160 lands in slot 1, the first empty one, and needs the put-away motion with its sound.
    // Slot 0 is still the remembered one, so 150 is in the hands again at the end.
    PickUp();
    EXPECT_EQ(services.slots[1].item, 160);
    EXPECT_EQ(Played(0x40006), 1u);
    EXPECT_EQ(player->GetHeldItemId(), 150);
    EXPECT_TRUE(player->IsCarrying());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(ItemStates, TheTileDecidesWhatIsPickedAndWhichCropJumps)
{
    // Type 5 accepts objects 22 and 3 but not 23, and these crops jump. Type 8 accepts 24 and 29
    // but not 22, without a jump. Type 0 accepts none, even with an object that type 8 would take.
    const struct {
        int32_t type;
        int32_t object;
        bool taken;
        bool jumps;
    } cases[] = {
        {5, 22, true, true},  {5, 3, true, true},  {8, 24, true, false}, {8, 29, true, false},
        {5, 23, false, false}, {8, 22, false, false}, {0, 24, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " object " << c.object);
        // Effects of earlier rows can still be live, so just the names after this position are
        // searched for the jump.
        const size_t before = effects.GetLiveEffects().size();
        // Without fresh slots the 200 of an earlier row would still be in slot 0 and make a
        // refused pick-up look like a taken one.
        services.slots.assign(8, Stack{});
        services.selected = -1;
        services.tile = CharaServices::PickTile{c.type, c.object, 200, 255};
        Press(kActionButton);
        EXPECT_EQ(player->TryPickUp(), c.taken);
        Press(0);
        RunWhile(&CPlayer::PickUpState);
        EXPECT_EQ(services.slots[0].item, c.taken ? 200 : 421);
        const std::vector<std::string> names = Effects();
        EXPECT_EQ(std::count(names.begin() + long(before), names.end(), "cha_002_jump") != 0, c.jumps);
        player->BackToIdle();
    }
}

TEST_F(ItemStates, NestEggsGiveTheirKindsItemAndEmptyTheirPlace)
{
    services.mapId = 18;
    // Kinds 1 to 5 give items 24 to 28, which is 23 plus the kind. Kinds outside that range, here
    // 7 and 0, fall back to item 23.
    const struct {
        int32_t kind;
        int32_t item;
    } cases[] = {{1, 24}, {2, 25}, {3, 26}, {4, 27}, {5, 28}, {7, 23}, {0, 23}};
    int32_t place = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        services.slots.assign(8, Stack{});
        services.removed.clear();
        services.releasedModels.clear();
        services.nests[place] = c.kind;
        // Each case uses the next nest place. The object is 90 plus the place and the model slot
        // is the object less 84, so place 2 is object 92 and model 8.
        services.frontObject = 90 + place;
        PickUp();
        EXPECT_EQ(services.slots[0].item, c.item);
        EXPECT_EQ(services.removed, std::vector<int32_t>{90 + place});
        EXPECT_EQ(services.releasedModels, std::vector<int32_t>{90 + place - 84});
        EXPECT_EQ(services.nests.count(place), 0u);
        EXPECT_EQ(services.takes, 0) << "an egg is no map item";
        ++place;
    }
}

TEST_F(ItemStates, AFullRucksackRefusesWithNoticeZeroAndTakesNothing)
{
    services.tile = CharaServices::PickTile{5, 10, 150, 255};
    // Filled with another item, so there is neither a stack to join nor an empty slot.
    services.FillRucksack(7);
    PickUp();
    EXPECT_EQ(services.notices, std::vector<int32_t>{0});
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::PickUpState) << "waits for the notice";
    // Closing the notice is the only thing that changes between the two state checks, so the wait
    // depends on it and not on the length of the motion.
    services.noticeOpen = false;
    Frame();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(services.takes, 0);
    EXPECT_TRUE(services.tile.has_value()) << "the tile keeps its item";
}

// The room is asked for the ball's own record: a stack of the other
// variant with room is no room for it.
TEST_F(ItemStates, ABallWithoutRoomStaysWhereItIs)
{
    services.ballNear = true;
    // The ball has variant 0, the stack in slot 3 has variant 1 with four pieces. Comparing the
    // item number alone would find room there; the variant makes the search return -1.
    services.variants[322] = 0;
    services.pets = 1;
    services.ballFlag = true;
    services.FillRucksack(7);
    services.slots[3] = {322, 4, 1, 0, 0};
    PickUp();
    services.noticeOpen = false;
    Frame();
    EXPECT_EQ(services.notices, std::vector<int32_t>{0});
    EXPECT_TRUE(services.removed.empty()) << "object 89 stays";
    EXPECT_FALSE(services.flagB);
    EXPECT_EQ(services.takes, 0);
    EXPECT_TRUE(services.ballNear);
    EXPECT_EQ(services.slots[3].count, 4);
}

TEST_F(ItemStates, TheBallWithPetsAroundShowsNoticeThreeThenIsTaken)
{
    services.ballNear = true;
    services.variants[322] = 0;
    // A pet on the farm and the set ball flag bring up notice 3 before the ball goes into the
    // rucksack.
    services.pets = 1;
    services.ballFlag = true;
    PickUp();
    EXPECT_EQ(services.notices, std::vector<int32_t>{3});
    // The record and map object 89 change while the notice is still up, but the ball reaches its
    // slot only after the notice has closed. Both halves are checked, since the order is easy to
    // swap by mistake.
    EXPECT_TRUE(services.flagB);
    EXPECT_EQ(services.removed, std::vector<int32_t>{89});
    EXPECT_EQ(services.slots[0].count, 0) << "not before the notice is gone";
    services.noticeOpen = false;
    RunWhile(&CPlayer::PickUpState);
    EXPECT_EQ(services.slots[0].item, 322);
    EXPECT_EQ(services.slots[0].variant, 0);
}

TEST_F(ItemStates, ThePutDownPlacesAtTheMotionsEndOrFrameSevenOnMapThirty)
{
    services.Hold(150, 2);
    player->Carry(150);
    Press(kActionButton);
    ASSERT_TRUE(player->TryPutDown());
    Press(0);
    // Reset right before the state runs, so the stored frame counts from the start of the put-down
    // motion.
    services.frame = 0;
    RunWhile(&CPlayer::PutDownState);
    ASSERT_EQ(services.placedItems.size(), 1u);
    EXPECT_GE(services.placedItems[0].frame, 50) << "at the motion's end";
    // One of two pieces is used, so the hands keep the item and the next part of the test can put
    // down the last one.
    EXPECT_EQ(services.slots[0].count, 1);
    EXPECT_TRUE(player->IsCarrying());

    // Map 30 without a tile: the field objects' answer 2 places at frame 7.
    services.mapId = 30;
    services.placeAnswer = 2;
    services.groundAnswer = 2;
    services.placedItems.clear();
    player->ChangePlayerState(&CPlayer::PutDownState);
    services.frame = 0;
    RunWhile(&CPlayer::PutDownState);
    ASSERT_EQ(services.placedItems.size(), 1u);
    // The bound leaves a few frames around motion frame 7 but lies far below the 50 expected on
    // other maps.
    EXPECT_LE(services.placedItems[0].frame, 10);
    EXPECT_FALSE(player->IsCarrying()) << "the last one";
    EXPECT_EQ(services.selected, -1);
    EXPECT_EQ(services.hands.first, 421);

    // Answer 0 of the field objects, and a refusing tile elsewhere.
    for (const int32_t map : {30, 2}) {
        // The two ways to be refused: on map 30 the map answers 2 and the field objects 0, on map
        // 2 the tile itself answers 1. In both the state has to give up on its first frame and
        // keep the item.
        services.mapId = map;
        services.groundAnswer = 0;
        services.placeAnswer = map == 30 ? 2 : 1;
        services.Hold(150, 2);
        player->Carry(150);
        services.placedItems.clear();
        player->ChangePlayerState(&CPlayer::PutDownState);
        Frame();
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState) << map;
        EXPECT_TRUE(services.placedItems.empty()) << map;
    }
    Press(kActionButton);
    EXPECT_FALSE(player->TryPutDown()) << "the tile refuses";
}

TEST_F(ItemStates, PuttingDownTheLastBallClearsTheHandsAndMakesObjectEightyNine)
{
    services.Hold(322, 1);
    player->Carry(322);
    // An answer of 1 would refuse any other item, as the test above shows. The ball has to pass
    // all the same.
    services.placeAnswer = 1;
    Press(kActionButton);
    ASSERT_TRUE(player->TryPutDown()) << "the ball's placement is not asked";
    Press(0);
    // One frame is enough for the hands, object 89, the stored position and the sound. The item
    // itself is placed later in the motion, so the placement is checked after the state has ended.
    Frame();
    EXPECT_FALSE(player->IsCarrying());
    EXPECT_EQ(player->GetHeldItemId(), 421);
    EXPECT_EQ(services.added, std::vector<int32_t>{89});
    EXPECT_EQ(services.ballPositions, 1);
    EXPECT_EQ(Played(0x4008A), 1u);
    RunWhile(&CPlayer::PutDownState);
    ASSERT_EQ(services.placedItems.size(), 1u);
    EXPECT_EQ(services.placedItems[0].item, 322);
}

TEST_F(ItemStates, ShippingHandsTheWholeStackOverOnce)
{
    services.Hold(150, 7, 3);
    player->Carry(150);
    player->ChangePlayerState(&CPlayer::ShipItemState);
    RunWhile(&CPlayer::ShipItemState);
    // The stack goes over as a whole: item, all seven pieces and the variant. One entry in the
    // list also shows that the state does not ship again on later frames.
    EXPECT_EQ(services.shipped, (std::vector<ItemServices::Shipped>{{150, 7, 3}}));
    EXPECT_EQ(services.shippingNotices, 1);
    EXPECT_EQ(services.tutorials, std::vector<int32_t>{2});
    EXPECT_EQ(services.slots[0].count, 0);
    EXPECT_FALSE(player->IsCarrying());
    EXPECT_EQ(player->GetHeldItemId(), 421);

    // An item with price 0 is refused with notice 4. The list of shipped stacks still has its one
    // entry from before, and both pieces stay in the slot.
    services.unpriced = 151;
    services.Hold(151, 2);
    player->Carry(151);
    player->ChangePlayerState(&CPlayer::ShipItemState);
    Frame();
    EXPECT_EQ(services.notices, std::vector<int32_t>{4});
    services.noticeOpen = false;
    Frame();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(services.shipped.size(), 1u);
    EXPECT_EQ(services.slots[0].count, 2);
}

TEST_F(ItemStates, TheThrowOutcomeFollowsTheAreaAhead)
{
    // Outcome 0 means no throw. Item 100 can go over areas 0 and 2, with outcome 1, but not over 5
    // or 9 or a spot that is not free. Eggs 24 and 28 give 4 over area 6, and 189 and 191 give 2
    // over area 9. Item 24 over area 0 is again a plain 1.
    const struct {
        int32_t item;
        int32_t area;
        bool free;
        int32_t outcome;
    } cases[] = {
        {322, 0, true, 0}, {322, 2, true, 0}, {325, 0, true, 0}, {326, 2, true, 1}, {327, 6, true, 0},
        {24, 6, true, 4},  {28, 6, true, 4},  {24, 0, true, 1},  {189, 9, true, 2}, {191, 9, true, 2},
        {100, 9, true, 0}, {100, 0, true, 1}, {100, 2, true, 1}, {100, 5, true, 0}, {100, 0, false, 0},
    };
    for (const auto& c : cases) {
        services.area = c.area;
        services.areaFree = c.free;
        player->Carry(c.item);
        EXPECT_EQ(player->CanThrow(), c.outcome) << c.item << " over " << c.area;
    }
    // The held item number is left as it was, so this shows that the carrying bit is asked and not
    // just the item.
    player->ClearStateBit(CPlayer::kBitCarrying);
    EXPECT_EQ(player->CanThrow(), 0) << "nothing carried";
}

TEST_F(ItemStates, AThrowIntoWaterGivesTheNextItemBackOnlyAfterItsScript)
{
    services.area = 2;
    services.Hold(150, 2);
    player->Carry(150);
    Press(kActionButton);
    ASSERT_TRUE(player->TryThrow());
    Press(0);
    // Stops on the frame that queues the script, before the state can go on. The piece is already
    // gone from the stack by then, but the next one is not yet in the hands.
    for (int i = 0; i < 200 && services.queued.empty(); ++i) Frame();
    ASSERT_EQ(services.queued.size(), 1u);
    EXPECT_EQ(services.queued[0].script, 888);
    EXPECT_EQ(services.thrown, std::vector<int32_t>{150});
    EXPECT_EQ(services.slots[0].count, 1);
    EXPECT_FALSE(player->IsCarrying());
    // Plays the running script. If the state gave the next item back on its own timing, ten more
    // frames would be enough to show it.
    services.frozen = true;
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(player->IsCarrying()) << "while the script runs";
    services.frozen = false;
    RunWhile(&CPlayer::ThrowAction);
    EXPECT_TRUE(player->IsCarrying());
    EXPECT_EQ(player->GetHeldItemId(), 150);
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_FALSE(player->HasStateBit(CPlayer::kBitToolInUse));
}

TEST_F(ItemStates, TheLastItemThrownEmptiesTheHandsAndTheSelection)
{
    // Area 0 is dry ground: the throw succeeds without a script. With no piece left, nothing comes
    // back into the hands and the selection is cleared.
    services.area = 0;
    services.Hold(150, 1);
    player->Carry(150);
    Press(kActionButton);
    ASSERT_TRUE(player->TryThrow());
    Press(0);
    RunWhile(&CPlayer::ThrowAction);
    EXPECT_FALSE(player->IsCarrying());
    EXPECT_EQ(player->GetHeldItemId(), 421);
    EXPECT_EQ(services.selected, -1);
    EXPECT_EQ(services.hands.first, 421);
    EXPECT_TRUE(services.queued.empty());
}

TEST_F(ItemStates, AFullOfferingCounterQueuesItsScriptAndKeepsTheItem)
{
    services.area = 9;
    // One below the limit. The first offering brings the count to 999 and is accepted; the second
    // finds it full, queues script 319 and must change neither the count nor the stack.
    state.vars[943] = 998;
    services.Hold(189, 3);
    player->Carry(189);
    Press(kActionButton);
    ASSERT_TRUE(player->TryThrow());
    Press(0);
    RunWhile(&CPlayer::ThrowAction);
    EXPECT_EQ(state.vars[943], 999) << "counted";
    EXPECT_EQ(services.slots[0].count, 2);

    // Starts the second attempt from idle with the item still in the hands, so the counter is the
    // only difference to the first one.
    player->ChangePlayerState(&CPlayer::IdleState);
    Press(kActionButton);
    ASSERT_TRUE(player->TryThrow());
    Press(0);
    RunWhile(&CPlayer::ThrowAction);
    ASSERT_EQ(services.queued.size(), 1u);
    EXPECT_EQ(services.queued[0].script, 319);
    EXPECT_EQ(services.slots[0].count, 2) << "not thrown";
    EXPECT_EQ(services.thrown.size(), 1u);
    EXPECT_TRUE(player->IsCarrying());
    EXPECT_EQ(state.vars[943], 999);
}

TEST_F(ItemStates, AnEggIntoTheIncubatorLandsAsADroppedEgg)
{
    services.area = 6;
    services.Hold(25, 2);
    player->Carry(25);
    Press(kActionButton);
    ASSERT_TRUE(player->TryThrow());
    Press(0);
    Frame();
    // The throw hands its callback over within one frame. Calling an empty one would end the test
    // run, hence the assertion.
    ASSERT_TRUE(services.landing);
    // The first point is outside the limits in both directions: height 5 is raised to 24 and z 80
    // is brought down to 61. The second point, with 30 and 10, lies inside and is kept. Egg 25
    // comes down as item 29.
    services.landing({1.0f, 5.0f, 80.0f});
    services.landing({2.0f, 30.0f, 10.0f});
    ASSERT_EQ(services.eggs.size(), 2u);
    EXPECT_EQ(services.eggs[0].item, 29);
    EXPECT_FLOAT_EQ(services.eggs[0].y, 24.0f);
    EXPECT_FLOAT_EQ(services.eggs[0].z, 61.0f);
    EXPECT_FLOAT_EQ(services.eggs[1].y, 30.0f);
    EXPECT_FLOAT_EQ(services.eggs[1].z, 10.0f);
}

TEST_F(ItemStates, EatingSoundsAtTwentyAndThirtyFiveAndEndsTheLastItem)
{
    for (const bool drink : {false, true}) {
        SCOPED_TRACE(drink);
        sound.played.clear();
        services.drink = drink ? 150 : -1;
        services.Hold(150, 1);
        player->Carry(150);
        player->SetStateBit(CPlayer::kBitItemUse);
        player->ChangePlayerState(&CPlayer::EatHeldItemState);
        std::vector<int32_t> frames;
        for (int i = 0; i < 200 && player->GetStateFunction() == &CPlayer::EatHeldItemState; ++i) {
            const size_t before = sound.played.size();
            // Read before the frame runs, since the update moves the motion on. The comparison
            // below allows one frame either way.
            const float frame = player->GetMotionFrameOf(27);
            Frame();
            if (sound.played.size() != before) {
                // The item's class selects the sound: class 1 uses the drinking sound, the other
                // the eating sound. The frames are the same for both.
                EXPECT_EQ(sound.played.back(), drink ? 0x40001u : 0x40000u);
                frames.push_back(int32_t(frame));
            }
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_NEAR(frames[0], 20, 1);
        EXPECT_NEAR(frames[1], 35, 1);
        EXPECT_FALSE(player->IsCarrying());
        EXPECT_FALSE(player->HasStateBit(CPlayer::kBitItemUse));
        EXPECT_EQ(services.hands.first, 421);
        EXPECT_EQ(services.selected, -1);
        EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    }
    // The lists are not cleared between the two rounds, so one entry per round is expected. More
    // would mean that an effect is applied on several frames.
    EXPECT_EQ(services.unlocked, (std::vector<int32_t>{150, 150}));
    EXPECT_EQ(services.gaugeChanges, (std::vector<int32_t>{150, 150}));
}

TEST_F(ItemStates, EatingWhileEventsAreBlockedShowsNoticeEightAndKeepsTheItem)
{
    // The lock is checked before anything is used up: no sound, no piece taken and the item still
    // in the hands after notice 8 closes.
    services.eventLocked = true;
    services.Hold(150, 1);
    player->Carry(150);
    player->ChangePlayerState(&CPlayer::EatHeldItemState);
    Frame();
    EXPECT_EQ(services.notices, std::vector<int32_t>{8});
    services.noticeOpen = false;
    Frame();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
    EXPECT_EQ(services.slots[0].count, 1);
    EXPECT_TRUE(player->IsCarrying());
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(ItemStates, TheMoodItemShowsIconElevenForSixtyFrames)
{
    EatIcons icons;
    // Item 22 does not end in idle but goes on to the mood state. Two pieces are held so that the
    // return of the next one can be checked as well.
    services.Hold(22, 2);
    player->Carry(22);
    player->ChangePlayerState(&CPlayer::EatHeldItemState);
    RunWhile(&CPlayer::EatHeldItemState);
    ASSERT_EQ(player->GetStateFunction(), &CPlayer::AfterEatMoodState);
    int frames = 0;
    while (frames < 200 && player->GetStateFunction() == &CPlayer::AfterEatMoodState) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(icons.shown.size(), 1u);
    EXPECT_EQ(icons.shown[0].first, 11);
    EXPECT_FLOAT_EQ(icons.shown[0].second, 60.0f);
    // The icon's 60 frames and one more on which the state is left.
    EXPECT_EQ(frames, 61);
    EXPECT_TRUE(player->IsCarrying()) << "one is left";
    EXPECT_EQ(services.slots[0].count, 1);
}

TEST_F(ItemStates, EatingOnTheSpotTurnsBackBeforeItIsDone)
{
    player->SetYaw(2.0f);
    player->StartEatOnTheSpot(1);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EatOnTheSpotAction);
    // While the sound plays, a step reports "not done" and neither moves the player nor starts the
    // motion or the eating sound.
    sound.holding = true;
    const CharaVector before = player->GetPosition();
    EXPECT_FALSE(player->StepEatOnTheSpot(1));
    EXPECT_TRUE(sound.played.empty()) << "held while 0x40084 plays";
    EXPECT_EQ(player->GetMotionIndex(), CPlayer::kMotionStand);
    EXPECT_FLOAT_EQ(player->GetPosition().x, before.x);
    sound.holding = false;
    bool done = false;
    int frames = 0;
    float lastGap = 0.0f;
    while (!done && frames < 300) {
        // Taken before the step, so after the loop it holds the gap that the last step closed. A
        // value above 0 means that the turn back and the end fall on the same step.
        lastGap = std::fabs(AngleDelta(player->GetYaw(), 2.0f));
        done = player->StepEatOnTheSpot(1);
        player->Update(1.0f / 60.0f);
        ++frames;
        // After 60 frames the player has long turned away from yaw 2. Until the step that reports
        // the end, he may not come back near it, or a caller would see him turned back while he
        // still counts as eating.
        if (!done && frames > 60) {
            EXPECT_GT(std::fabs(AngleDelta(player->GetYaw(), 2.0f)), 0.1f);
        }
    }
    ASSERT_TRUE(done);
    EXPECT_GT(lastGap, 0.0f);
    EXPECT_FLOAT_EQ(player->GetYaw(), 2.0f);
    EXPECT_EQ(Played(0x40000), 2u) << "at the start and at frame 35";
    EXPECT_FALSE(player->IsPaused());
    EXPECT_EQ(player->GetEventAction(), &CPlayer::EventMoveAction);
}

TEST_F(ItemStates, ItemBarRequestThreeHoldsTheRememberedSlotAtOnce)
{
    // The stack lies in slot 2 while nothing is selected, so the slot number can come from the
    // remembered one alone.
    services.slots[2] = {150, 3, 255, 1, 0};
    services.remembered = 2;
    services.barRequest = 3;
    // No state runs here: request 3 fills the hands within the call, while request 0 below goes
    // through the take-out state.
    player->HandleItemBarRequest();
    EXPECT_EQ(player->GetHeldItemId(), 150);
    EXPECT_EQ(player->GetHeldItemFlag(), 1);
    EXPECT_EQ(services.selected, 2);
    EXPECT_EQ(services.hands, (std::pair<int32_t, uint8_t>{150, 1}));
    EXPECT_FALSE(player->HasStateBit(CPlayer::kBitActionProbe));

    player->SetStateBit(CPlayer::kBitRiding);
    services.barRequest = 0;
    player->HandleItemBarRequest();
    // The request has to stay pending, not be dropped. The same call after the riding bit is
    // cleared then finds it and starts the take-out.
    EXPECT_EQ(services.barRequest, 0) << "not taken while riding";
    player->ClearStateBit(CPlayer::kBitRiding);
    player->HandleItemBarRequest();
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::TakeOutState);
}

TEST_F(ItemStates, PutAwayAndTakeOutMoveTheStackBetweenHandsAndRucksack)
{
    services.Hold(150, 3, 255, 1);
    player->Carry(150, 1);
    player->ChangePlayerState(&CPlayer::PutAwayState);
    RunWhile(&CPlayer::PutAwayState);
    EXPECT_FALSE(player->IsCarrying());
    // Putting away clears the hands and the selection. The slot is still remembered, and through
    // it the take-out below finds the same item and flag.
    EXPECT_EQ(services.selected, -1);
    EXPECT_EQ(services.hands.first, 421);
    EXPECT_EQ(Played(0x40006), 1u);

    player->ChangePlayerState(&CPlayer::TakeOutState);
    RunWhile(&CPlayer::TakeOutState);
    EXPECT_TRUE(player->IsCarrying());
    EXPECT_EQ(player->GetHeldItemId(), 150);
    EXPECT_EQ(player->GetHeldItemFlag(), 1);
    EXPECT_EQ(services.hands, (std::pair<int32_t, uint8_t>{150, 1}));

    // The version without a motion: one frame clears the hands and returns to idle.
    player->ChangePlayerState(&CPlayer::StowHeldItemNow);
    Frame();
    EXPECT_FALSE(player->IsCarrying());
    EXPECT_EQ(player->GetStateFunction(), &CPlayer::IdleState);
}

TEST_F(ItemStates, TheScriptsCarryAndToolBits)
{
    player->Carry(150);
    player->SaveCarryForScript();
    EXPECT_TRUE(player->WasCarryingForScript());
    EXPECT_FALSE(player->IsCarrying());
    // Saving moves the carrying bit into the script's copy and clears it. A second save finds the
    // bit clear and overwrites the copy with false, so saving twice in a row loses the first
    // result.
    player->SaveCarryForScript();
    EXPECT_FALSE(player->WasCarryingForScript());
    player->SetToolBitForScript(true);
    EXPECT_TRUE(player->HasStateBit(CPlayer::kBitToolInUse));
    player->SetToolBitForScript(false);
    EXPECT_FALSE(player->HasStateBit(CPlayer::kBitToolInUse));
}

} // namespace
