// The chicken fight's display: fighter and HUD sprites, palettes and animations.
#include <algorithm>
#include <cstring>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/minigame/fightcokebody.h"

namespace {

using FcSpritePlacement = Minigame::SpritePlacement;

// Turns the fighters, HUD and intro state into sprites. Each group has a create step, which binds
// slots to an animation, a place and fixed tiles, and a draw step, which advances them, queues
// copies for new frames and appends cells to the shared sprite list. The tile numbers used in both
// steps have to agree, since a draw copies to the tiles it works out for itself. Fighter positions
// are fixed point with 8 fraction bits and are cut to whole pixels here. The set-up methods blank
// the display while they load and switch it on last.
constexpr TilePage kFcNamePage{4, 2};
constexpr uint32_t kFcPaletteBytes = 512;
constexpr uint32_t kFcSpritePaletteBytes = 32;
constexpr uint16_t kFcForcedBlank = 0x0080;
// Background layers 0 to 3, sprites and window 0 (the message area).
constexpr uint16_t kFcArenaDisplay = 0x3F40;
// Background layers 1 and 2 and sprites.
constexpr uint16_t kFcIntroDisplay = 0x1640;
// Window bounds hold the start in the high byte and the end in the low byte: 0 to 240 across here,
// and 106 to 160 down in the next value.
constexpr uint16_t kFcMessageAreaH = 0x00F0;
constexpr uint16_t kFcMessageAreaV = 0x6AA0;

// Sprite tiles of the states.
constexpr uint32_t kFcIntroNameTiles = 0;
constexpr uint32_t kFcIntroSpriteTiles = 48;
constexpr uint32_t kFcFighterTiles = 0;
constexpr uint32_t kFcHitEffectTiles = 8;
// Tiles set aside for each HUD element. The eight positions below need 120, so a HUD base above 16
// would run into the shadows at 136, and one below 16 into the hit effects at 8 to 15.
constexpr uint32_t kFcHudBlock = 15;
constexpr uint32_t kFcShadowTiles = 136;
constexpr uint32_t kFcPauseTiles = 140;
constexpr uint32_t kFcPlayerPortraitPalettes = 44;
constexpr int kFcPortraitColours = 6;

constexpr uint32_t kFcFighterShadow = 2403;
constexpr uint32_t kFcElementShadow = 2404;
constexpr uint32_t kFcHitAnimation = 2;
constexpr int16_t kFcTwinkleRate = 144;

struct FcPoint {
    int16_t x;
    int16_t y;
};
// In HUD order: five ornaments, the player's portrait, the rival's portrait, the banner. CreateHud
// and CreateShadows both index it.
constexpr FcPoint kFcHudPositions[FightCoke::Implement::kHudCount] = {
    {75, 40}, {200, 114}, {205, 48}, {90, 146}, {36, 125}, {120, 22}, {120, 142}, {58, 80},
};

// By row, then action.
constexpr uint32_t kFcFighterAnimations[4][6] = {
    {1869, 1873, 1877, 1881, 1885, 1889},
    {1819, 1823, 1827, 1831, 1835, 1839},
    {1844, 1848, 1852, 1856, 1860, 1864},
    {1794, 1798, 1802, 1806, 1810, 1814},
};
// By facing up, right, down, left.
constexpr uint32_t kFcFacingOffsets[4] = {1, 3, 0, 2};
// By row, then face.
constexpr uint32_t kFcPortraitAnimations[4][4] = {
    {402, 458, 410, 450},
    {1637, 1633, 1629, 1637},
    {1649, 1645, 1641, 1649},
    {1625, 1621, 1617, 1625},
};
constexpr uint32_t kFcOrnamentAnimations[5] = {2550, 2021, 2303, 572, 2631};
constexpr uint32_t kFcBannerAnimations[2] = {534, 546};

int32_t FcPixelOf(uint16_t v) { return v >> 8; }

// A full list drops the entry instead of writing past the end.
void FcAppendEntry(SpriteList& list, const SpriteEntry& entry)
{
    if (list.nextSprite < SpriteList::kEntryCount) {
        list.entries[list.nextSprite++] = entry;
    }
}

FcSpritePlacement FcAt(int x, int y, uint8_t palette, uint32_t firstTile)
{
    FcSpritePlacement p;
    p.x = static_cast<int16_t>(x);
    p.y = static_cast<int16_t>(y);
    p.palette = palette;
    p.firstTile = static_cast<uint16_t>(firstTile);
    p.option1 = 1;
    p.option2 = 1;
    return p;
}

// Steps a sprite; on a frame change takes the new frame and queues its
// copies. Then enters it.
void FcStepAndDraw(Minigame::SpriteSlot& sprite, TransferQueue& queue, uint32_t tiles, SpriteList& list)
{
    // Covers slots left empty on purpose, such as rivalPortrait after SetUpIntro clears it.
    if (!sprite.HasCursor()) {
        return;
    }
    if (sprite.Step().frameChanged) {
        sprite.LookUpFrame();
        sprite.QueueFrameCopies(queue, tiles, 0);
    }
    sprite.AppendCells(list);
}

} // namespace

// The low four bits of the pool index select one of 16 sprite palettes. A slot with no pool gives
// palette 0.
uint8_t FightCoke::Implement::PaletteIndex(int slot) const
{
    const OwnedPaletteSlot& owner = palettes[static_cast<std::size_t>(slot)];
    return static_cast<uint8_t>(owner.GetPool() != nullptr ? owner.GetPool()->GetIndex(owner.GetHandle()) & 15 : 0);
}

// Each table entry is the first of four animations in a row, one per facing. Kind 1, action 2,
// facing 3 gives 1827 + 2 = 1829. Kind and action are clamped and facing is masked, so no argument
// reads outside the tables.
uint32_t FightCoke::Implement::AnimationFor(int32_t kind, int32_t action, int32_t facing) const
{
    const std::size_t row = static_cast<std::size_t>(std::clamp(kind, 0, 3));
    const std::size_t act = static_cast<std::size_t>(std::clamp(action, 0, 5));
    return kFcFighterAnimations[row][act] + kFcFacingOffsets[facing & 3];
}

// Kind 0 takes an ornament by index, kind 1 a portrait by side and face, kind 2 a banner by
// whether the value is nonzero. An ornament index out of range or an unknown kind gives 0.
uint32_t FightCoke::Implement::HudAnimation(int32_t kind, int32_t index, int32_t faceValue) const
{
    switch (kind) {
    case 0: return index >= 0 && index < kOrnamentCount ? kFcOrnamentAnimations[index] : 0;
    case 1: {
        // Row 0 is the player and rows 1 to 3 are the rivals of bouts 0 to 2. In bout 2, face 1 of
        // the rival is row 3, animation 1621.
        const int32_t row = index == 0 ? 0 : std::clamp(1 + bout, 1, 3);
        return kFcPortraitAnimations[row][faceValue & 3];
    }
    case 2: return kFcBannerAnimations[faceValue != 0 ? 1 : 0];
    default: return 0;
    }
}

void FightCoke::Implement::CreateFighterSprite(int i)
{
    const CokeFighter& f = fighters[static_cast<std::size_t>(i)];
    Minigame::SpriteSlot& sprite = fighterSprites[static_cast<std::size_t>(i)];
    // Starts from the shown action and direction, so these must be set first. No frame is looked
    // up here; the first DrawFighter does that because framesDirty is set.
    sprite.Init(files[kFileArena].get(), AnimationFor(i == 0 ? 0 : 1 + bout, f.shownAction, f.shownDir), kRunning);
    sprite.Place(FcAt(FcPixelOf(f.x), FcPixelOf(f.y), PaletteIndex(kPaletteFighter0 + i),
                      kFcFighterTiles + 4 * static_cast<uint32_t>(i)));
}

// Brings one sprite in line with its fighter: switches animation if needed, steps it, fetches the
// frame, places it and appends it. framesDirty can also be set from outside to force a fresh copy,
// and is cleared only after the copies are queued.
void FightCoke::Implement::DrawFighter(int i, uint32_t tileBase)
{
    CokeFighter& f = fighters[static_cast<std::size_t>(i)];
    Minigame::SpriteSlot& sprite = fighterSprites[static_cast<std::size_t>(i)];
    if (!sprite.HasCursor()) {
        return;
    }
    // Setting the animation only on a change lets it play on; doing so each frame would keep
    // restarting it.
    if (f.action != f.shownAction || f.dir != f.shownDir) {
        f.shownAction = f.action;
        f.shownDir = f.dir;
        sprite.SetAnimation(AnimationFor(i == 0 ? 0 : 1 + bout, f.action, f.dir));
    }
    if (sprite.Step().frameChanged) {
        f.framesDirty = 1;
    }
    // The frame has to be looked up before AppendCells, so that cells and tiles belong to the same
    // frame.
    if (f.framesDirty != 0) {
        sprite.LookUpFrame();
    }
    const uint32_t tiles = tileBase + 4 * static_cast<uint32_t>(i);
    if (FcSpritePlacement* at = sprite.GetPlacement()) {
        at->x = static_cast<int16_t>(FcPixelOf(f.x));
        // Only a jumping fighter is drawn at displayY. DrawShadows keeps using y, so the shadow
        // stays on the ground below it.
        at->y = static_cast<int16_t>(FcPixelOf(f.action == CokeFighter::kJump ? f.displayY : f.y));
        at->firstTile = static_cast<uint16_t>(tiles);
    }
    sprite.AppendCells(GetSpriteList());
    if (f.framesDirty != 0) {
        sprite.QueueFrameCopies(GetTransferQueue(), tiles, 0);
        f.framesDirty = 0;
    }
}

// The order of the calls is the order of the fighters' cells in the sprite list.
void FightCoke::Implement::DrawFighters(bool fighter0First)
{
    const int first = fighter0First ? 0 : 1;
    DrawFighter(first, kFcFighterTiles);
    DrawFighter(1 - first, kFcFighterTiles);
}

// The fighter with the larger y, lower on the screen, goes into the list first. On equal y that is
// fighter 1.
void FightCoke::Implement::DrawFightersByDepth() { DrawFighters(fighters[0].y > fighters[1].y); }

void FightCoke::Implement::CreateHitEffects()
{
    for (int i = 0; i < 2; ++i) {
        Minigame::SpriteSlot& effect = hitEffects[static_cast<std::size_t>(i)];
        effect.Init(files[kFileHitEffects].get(), kFcHitAnimation, kRunning);
        effect.Place(FcAt(0, 0, PaletteIndex(kPaletteHitEffects), kFcHitEffectTiles + 4 * static_cast<uint32_t>(i)));
        effect.LookUpFrame();
    }
}

void FightCoke::Implement::DrawHitEffects()
{
    for (int i = 0; i < 2; ++i) {
        const CokeFighter& f = fighters[static_cast<std::size_t>(i)];
        Minigame::SpriteSlot& effect = hitEffects[static_cast<std::size_t>(i)];
        // A hidden effect is not stepped either, so its animation stands still until hurtShown is
        // set.
        if (f.hurtShown == 0) {
            continue;
        }
        if (FcSpritePlacement* at = effect.GetPlacement()) {
            // Offsets the effect 9 pixels left of and 32 above the fighter's position, and follows
            // it every frame.
            at->x = static_cast<int16_t>(FcPixelOf(f.x) - 9);
            at->y = static_cast<int16_t>(FcPixelOf(f.y) - 32);
        }
        FcStepAndDraw(effect, GetTransferQueue(), kFcHitEffectTiles + 4 * static_cast<uint32_t>(i), GetSpriteList());
    }
}

// Builds all elements and queues their first frames, since DrawHud copies tiles only when a frame
// changes. The base is stored so that later calls can pass the same one.
void FightCoke::Implement::CreateHud(uint32_t tileBase)
{
    hudTileBase = tileBase;
    TransferQueue& queue = GetTransferQueue();
    for (int i = 0; i < kHudCount; ++i) {
        uint32_t animation = 0;
        if (i < kOrnamentCount) {
            animation = HudAnimation(0, i, 0);
        } else if (i < kOrnamentCount + 2) {
            animation = HudAnimation(1, i - kOrnamentCount, face[static_cast<std::size_t>(i - kOrnamentCount)]);
        } else {
            animation = HudAnimation(2, 0, banner);
        }
        const uint32_t tiles = tileBase + kFcHudBlock * static_cast<uint32_t>(i);
        Minigame::SpriteSlot& element = hud[static_cast<std::size_t>(i)];
        element.Init(files[kFileArena].get(), animation, kRunning);
        element.Place(FcAt(kFcHudPositions[i].x, kFcHudPositions[i].y, PaletteIndex(kPaletteHud0 + i), tiles));
        element.LookUpFrame();
        element.QueueFrameCopies(queue, tiles, 0);
    }
    // Records what was just built, so the first DrawHud does not restart the animations.
    shownFace = face;
    shownBanner = banner;
}

// Steps the ornaments, then the portraits, then the banner. Portraits are handled apart from
// FcStepAndDraw because tiles and palette are copied separately for them.
void FightCoke::Implement::DrawHud(uint32_t tileBase)
{
    TransferQueue& queue = GetTransferQueue();
    SpriteList& list = GetSpriteList();
    for (int i = 0; i < kOrnamentCount; ++i) {
        FcStepAndDraw(hud[static_cast<std::size_t>(i)], queue, tileBase + kFcHudBlock * static_cast<uint32_t>(i),
                      list);
    }
    for (int j = 0; j < 2; ++j) {
        Minigame::SpriteSlot& portrait = hud[static_cast<std::size_t>(kOrnamentCount + j)];
        if (!portrait.HasCursor()) {
            continue;
        }
        const std::size_t who = static_cast<std::size_t>(j);
        // A face is compared with the one last shown, so code elsewhere only has to write face,
        // and the animation restarts only on a real change.
        if (face[who] != shownFace[who]) {
            portrait.SetAnimation(HudAnimation(1, j, face[who]));
            shownFace[who] = face[who];
        }
        if (portrait.Step().frameChanged) {
            portrait.LookUpFrame();
            const uint32_t tiles = tileBase + kFcHudBlock * static_cast<uint32_t>(kOrnamentCount + j);
            Minigame::QueueCopy(queue, Minigame::SpriteTileAddress(tiles, 0), portrait.GetFrame().tileBytes);
            const FcSpritePlacement* at = portrait.GetPlacement();
            const uint32_t palette = at != nullptr ? at->palette : 0;
            // The rival's palette comes with the frame. The player's comes from a table entry
            // chosen by colour: 0 to 5 select entries 44 to 49.
            if (j == 1) {
                Minigame::QueueCopy(queue, Minigame::SpritePaletteAddress(palette), portrait.GetFrame().paletteBytes);
            } else if (playerColour < kFcPortraitColours) {
                // The player's colour variant; another value leaves the
                // slot's colours as they were.
                const uint32_t entry = kFcPlayerPortraitPalettes + playerColour;
                // An entry without its 32 bytes, 16 colours of two bytes each, queues no palette
                // copy.
                if (HandheldAssetBytes(HandheldResourceTable(entry), 0, kFcSpritePaletteBytes) != nullptr) {
                    Minigame::QueueCopy(queue, Minigame::SpritePaletteAddress(palette), kFcSpritePaletteBytes);
                }
            }
        }
        portrait.AppendCells(list);
    }
    Minigame::SpriteSlot& bannerSprite = hud[kHudCount - 1];
    if (banner != shownBanner && bannerSprite.HasCursor()) {
        bannerSprite.SetAnimation(HudAnimation(2, 0, banner));
        shownBanner = banner;
    }
    FcStepAndDraw(bannerSprite, queue, tileBase + kFcHudBlock * static_cast<uint32_t>(kHudCount - 1), list);
}

// The first kHudCount shadows belong to the HUD elements and stay at their positions; the rest
// belong to the fighters and start at 0, 0 until DrawShadows moves them. Shadows of one kind share
// tiles, from 136 for elements and from 138 for fighters.
void FightCoke::Implement::CreateShadows()
{
    for (int i = 0; i < kShadowCount; ++i) {
        Minigame::SpriteSlot& shadow = shadows[static_cast<std::size_t>(i)];
        const bool element = i < kHudCount;
        shadow.Init(files[kFileArena].get(), element ? kFcElementShadow : kFcFighterShadow, kRunning);
        const FcPoint at = element ? kFcHudPositions[i] : FcPoint{0, 0};
        shadow.Place(FcAt(at.x, at.y, 0, kFcShadowTiles + (element ? 0 : 2)));
        shadow.LookUpFrame();
        shadow.QueueFrameCopies(GetTransferQueue(), kFcShadowTiles + (element ? 0 : 2), 0);
    }
}

// Shadows are never stepped here, so the frame queued by CreateShadows remains the one shown.
void FightCoke::Implement::DrawShadows()
{
    SpriteList& list = GetSpriteList();
    for (int i = 0; i < kShadowCount; ++i) {
        Minigame::SpriteSlot& shadow = shadows[static_cast<std::size_t>(i)];
        if (i >= kHudCount) {
            // Fighter shadows follow the HUD ones, so subtracting kHudCount gives the fighter's
            // number.
            const CokeFighter& f = fighters[static_cast<std::size_t>(i - kHudCount)];
            if (FcSpritePlacement* at = shadow.GetPlacement()) {
                at->x = static_cast<int16_t>(FcPixelOf(f.x));
                at->y = static_cast<int16_t>(FcPixelOf(f.y));
            }
        }
        shadow.AppendCells(list);
    }
}

void FightCoke::Implement::CreatePauseSign()
{
    pauseSign.Init(files[kFilePauseSign].get(), 0, kRunning);
    pauseSign.Place(FcAt(64, 64, PaletteIndex(kPalettePauseSign), kFcPauseTiles));
    pauseSign.LookUpFrame();
    pauseSign.QueueFrameCopies(GetTransferQueue(), kFcPauseTiles, 0);
}

void FightCoke::Implement::SetUpArena()
{
    RegisterBlock& r = GetIoRegisters();
    // Blanking comes first, so that half-loaded palettes and window bounds are not displayed; the
    // last line of the method turns the picture on.
    r.Set16(kRegDisplayControl, kFcForcedBlank);
    for (uint32_t entry : {24u, 25u, 26u, 31u, 32u, 33u}) {
        HandheldNullProc(HandheldResourceTable(entry).data, nullptr);
    }
    Minigame::CopyResource(34, kHandheldPaletteBase, kFcPaletteBytes);
    r.Set16(kRegWindow0Horizontal, kFcMessageAreaH);
    r.Set16(kRegWindow0Vertical, kFcMessageAreaV);
    r.Set16(kRegDisplayControl, kFcArenaDisplay);
}

// Resets both fighters to the middle column, at y 58 and 82. The shown action and direction are
// set equal to the wanted ones, so the new sprites are not restarted, and framesDirty makes the
// first draw load their tiles.
void FightCoke::Implement::PlaceFightersForBriefing()
{
    for (int i = 0; i < 2; ++i) {
        CokeFighter& f = fighters[static_cast<std::size_t>(i)];
        f.x = 120 << 8;
        f.y = static_cast<uint16_t>((58 + 24 * i) << 8);
        f.displayY = f.y;
        f.speed = tuning.normalSpeed;
        f.framesDirty = 1;
        f.priority = 1;
        f.action = CokeFighter::kPoseA;
        f.shownAction = CokeFighter::kPoseA;
        f.hurtShown = 0;
        f.jumpTimer = 0;
    }
    fighters[0].dir = CokeFighter::kLeft;
    fighters[0].shownDir = CokeFighter::kLeft;
    fighters[1].dir = CokeFighter::kRight;
    fighters[1].shownDir = CokeFighter::kRight;
    // Has to follow the loop and the directions above, because it reads position, action and
    // direction from the fighter.
    CreateFighterSprite(0);
    CreateFighterSprite(1);
}

// The intro

void FightCoke::Implement::SetUpIntro()
{
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegDisplayControl, kFcForcedBlank);
    HandheldNullProc(HandheldResourceTable(27).data, nullptr);
    HandheldNullProc(HandheldResourceTable(28).data, nullptr);
    HandheldNullProc(HandheldResourceTable(29).data, nullptr);
    // Clears 32 bytes at the start of video memory, the size of one 16-colour tile.
    DmaFill(0, kHandheldVideoBase, 32);
    Minigame::CopyResource(30, kHandheldPaletteBase, kFcPaletteBytes);

    // Clamped, so a bout out of range still reads a stored rival.
    const uint8_t rival = rivalOfBout[static_cast<std::size_t>(std::clamp(bout, 0, kBoutCount - 1))];
    TransferQueue& queue = GetTransferQueue();
    uint32_t tiles = kFcIntroSpriteTiles;
    // Hands each sprite the next 16 tiles, from 48 upward. DrawIntro counts through the same
    // sprites in the same order, so a sprite added or moved here has to be added or moved there
    // too.
    const auto build = [&](Minigame::SpriteSlot& sprite, File file, uint32_t animation, int x, int y, int16_t rate) {
        sprite.Init(files[static_cast<std::size_t>(file)].get(), animation, rate);
        sprite.Place(FcAt(x, y, 0, tiles));
        sprite.LookUpFrame();
        sprite.QueueFrameCopies(queue, tiles, 0);
        tiles += 16;
    };
    build(emblem, kFileEmblem, static_cast<uint32_t>(std::max(bout, 0)), 96, 8, kRunning);
    build(leftPicture, kFileLeftPicture, 0, 16, 74, kRunning);
    build(rivalFrame, kFileRivalPortraits, 0, 144, 38, kRunning);
    // Rival 0 gets no portrait of its own, because animation 0 of that file is already used by the
    // frame sprite.
    if (rival != 0 && rival < kRivalCount) {
        build(rivalPortrait, kFileRivalPortraits, rival, 144, 38, kRunning);
    } else {
        rivalPortrait.Clear();
        // Keeps the empty portrait's place at tiles 96 to 111, so the corners still start at 112,
        // where DrawIntro expects them.
        tiles += 16;
    }
    build(corners[0], kFileCorners, 0, 40, 14, kRunning);
    build(corners[1], kFileCorners, 0, 198, 14, kRunning);
    build(twinkles[0], kFileTwinkles, 0, 16, 74, kFcTwinkleRate);
    build(twinkles[1], kFileTwinkles, 0, 144, 38, kFcTwinkleRate);
    build(centreMark, kFileCentreMark, 0, 96, 72, kRunning);
    DrawIntroNames(kFcIntroNameTiles);
    r.Set16(kRegDisplayControl, kFcIntroDisplay);
}

// Draws each name as three sprites of up to four bytes, so at most 12 bytes are shown. Each sprite
// covers 4 by 2 tiles, and the six together fill tiles 0 to 47, just below the intro sprites.
void FightCoke::Implement::DrawIntroNames(uint32_t tileBase)
{
    TransferQueue& queue = GetTransferQueue();
    for (int who = 0; who < 2; ++who) {
        const CokeFighter& f = fighters[static_cast<std::size_t>(who)];
        const int32_t n =
            static_cast<int32_t>(strnlen(f.displayName.data(), CokeFighter::kDisplayNameBytes - 1));
        for (int c = 0; c < 3; ++c) {
            const int k = 3 * who + c;
            nameChunk.fill('\0');
            // A chunk past the end of the name stays empty and still gets a blank page and a
            // sprite entry.
            for (int b = 0; b < 4 && 4 * c + b < n; ++b) {
                nameChunk[static_cast<std::size_t>(b)] = f.displayName[static_cast<std::size_t>(4 * c + b)];
            }
            // The chunk with its terminator.
            char text[5] = {};
            // nameChunk may hold at most four bytes here, or the terminator in text would be
            // overwritten.
            std::memcpy(text, nameChunk.data(), nameChunk.size());
            std::array<uint8_t, MessageWindow::kPageBytes>& page = namePages[static_cast<std::size_t>(k)];
            page.fill(0);
            TileText::FillColour(kFcNamePage, page.data(), 0);
            TileText::WriteString(kFcNamePage, page.data(), 0, 0, text, 0, 1);
            const uint32_t tile = tileBase + 8 * static_cast<uint32_t>(k);
            Minigame::QueueCopy(queue, Minigame::SpriteTileAddress(tile, 0), MessageWindow::kPageBytes);
            // Centres the name at 8 pixels a byte, around x 56 for the player and 184 for the
            // rival. Six bytes start at (0 - 3) * 8 + 56 = 32 for the player. The rival's k starts
            // at 3, which adds 96: (12 - 3) * 8 + 88 = 160.
            const int32_t x = who == 0 ? (4 * k - n / 2) * 8 + 56 : (4 * k - n / 2) * 8 + 88;
            const int32_t y = who == 0 ? 48 : 136;
            SpriteEntry::Init(nameEntries[static_cast<std::size_t>(k)], x, y, static_cast<uint16_t>(tile), 0, 0, 2,
                              1);
        }
    }
}

void FightCoke::Implement::DrawIntro()
{
    SpriteList& list = GetSpriteList();
    TransferQueue& queue = GetTransferQueue();
    // The name entries were built once by DrawIntroNames and are entered again each frame, ahead
    // of the pictures.
    for (const SpriteEntry& entry : nameEntries) {
        FcAppendEntry(list, entry);
    }
    uint32_t tiles = kFcIntroSpriteTiles;
    for (Minigame::SpriteSlot* sprite : {&emblem, &leftPicture, &rivalFrame, &rivalPortrait, &corners[0], &corners[1],
                                         &twinkles[0], &twinkles[1], &centreMark}) {
        FcStepAndDraw(*sprite, queue, tiles, list);
        // Moves on even when the sprite is empty, which matches the tiles SetUpIntro skips for a
        // missing portrait.
        tiles += 16;
    }
}
