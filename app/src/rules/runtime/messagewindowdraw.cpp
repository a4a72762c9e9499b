// Drawing the message box: its frame, name plate and face sprites, and the opening task.
#include <algorithm>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/windowframe.h"

namespace {

// Draws the message box through display registers, sprite entries and queued video copies. The
// opening task draws both frames into the tile map once. Each Draw call then points the background
// at that map and sets the hardware windows that reveal it, sizing window 0 from the opening step.
// Once the last step is reached, text, face and name sprites are added as well. The changed flags
// for face and name stay set until their tiles have been queued, so a change made during the
// opening is not lost.
constexpr uint32_t kTileBytes = 32;
constexpr uint32_t kPaletteBytes = 32;
constexpr uint32_t kMapBytes = 0x800; // one 32 x 32 screen block

// The text box fills the bottom of the screen, its centre at (120, 132).
constexpr int32_t kBoxWidth = 240;
constexpr int32_t kBoxHeight = 56;
constexpr int32_t kBoxCentreX = 120;
constexpr int32_t kBoxCentreY = 132;
// Equals the centre less half the height, 132 - 28 = 104, and must move with them.
constexpr int32_t kBoxTop = 104;
constexpr int32_t kScreenWidth = 240;
constexpr int32_t kScreenHeight = 160;
constexpr int32_t kFirstTextY = 107;
constexpr int32_t kTextLineHeight = 17;

constexpr int32_t kSpriteModeShown = 0;
constexpr int32_t kSpriteModeHidden = 2;

// Tiles of the face slot used by the expression and the name.
constexpr int32_t kExpressionTileOffset = 120;
// The three name pages start 8 tiles apart, at offsets 96, 104 and 112, so the next step of 8 is
// the expression's offset, 120.
constexpr int32_t kNameTileOffset = 96;

// Keeps the layer in 0 to 3, since it selects register offsets and shift counts below; 5 becomes
// 1.
uint32_t Layer(int32_t bg)
{
    return static_cast<uint32_t>(bg) & 3;
}

uint16_t Edges(int32_t first, int32_t second)
{
    return static_cast<uint16_t>(((first & 0xFF) << 8) | (second & 0xFF));
}

uint32_t SpriteTileAddress(int32_t tile)
{
    return kHandheldSpriteTileBase + static_cast<uint32_t>(tile) * kTileBytes;
}

uint32_t SpritePaletteAddress(int32_t index)
{
    return kHandheldSpritePaletteBase + static_cast<uint32_t>(index) * kPaletteBytes;
}

} // namespace

bool MessageWindow::Implement::OpenTriggerUpdateTask::Run()
{
    const uint32_t mapAddress = kHandheldVideoBase + static_cast<uint32_t>(screenBlock) * kMapBytes;
    HandheldNop3(); // ten map rows of ((firstTile + 3) & 0x3FF) | bank << 12, two entries a word
    auto* map = reinterpret_cast<uint16_t*>(HandheldPointer(mapAddress, kMapBytes));
    DrawWindowFrame(map, 16, 0, 14, 3, firstTile, paletteBank); // the name plate
    DrawWindowFrame(map, 0, 3, 30, 7, firstTile, paletteBank);  // the text box
    HandheldNop3(); // the window palette, 8 words, into the background bank
    HandheldNop3(); // frame 0's palette of the window sprites, at spritePalette
    return false;
}

void MessageWindow::Implement::Draw(SpriteList& sprites, RegisterBlock* registers, cTaskList* vsync)
{
    const uint32_t bg = Layer(backgroundLayer);
    // The layer's own enable bit plus the enable bits of windows 0 and 1; layer 2 gives 0x6400.
    const uint16_t displayBits = static_cast<uint16_t>((0x100u << bg) | 0x6000u);
    const uint16_t control = ReadRegister(registers, kRegDisplayControl);
    if (state == kClosed) {
        WriteRegister(registers, kRegDisplayControl, static_cast<uint16_t>(control & ~displayBits));
        // The blinker is unlinked here because Draw returns early while closed and never reaches
        // the code that links it.
        if (mode == kBlinkingFrame && blinker.IsLinked() && vsync != nullptr) {
            vsync->Remove(&blinker);
        }
        return;
    }

    WriteRegister(registers, kRegDisplayControl, static_cast<uint16_t>(control | displayBits));
    const uint32_t bgControl = kRegBg0Control + 2 * bg;
    // The mask 0x73 keeps priority and mosaic but clears both block fields, the 256-colour bit and
    // the size bits, leaving a 16-colour 32 x 32 map. Screen block 30 with character block 1 adds
    // 0x1E04.
    WriteRegister(registers, bgControl,
                  static_cast<uint16_t>((ReadRegister(registers, bgControl) & 0x73) | (screenBlock & 31) << 8 |
                                        (characterBlock & 3) << 2));
    WriteRegister(registers, kRegBg0HorizontalOffset + 4 * bg, 0);
    // Map row 0 shows at screen line 80.
    WriteRegister(registers, kRegBg0VerticalOffset + 4 * bg, 0xFFB0);

    // Six enable bits: four backgrounds, sprites and colour effects. Outside the windows only the
    // box's layer is dropped, so the rest of its map never shows; for layer 1 the value is 0x3D.
    const uint16_t layerInside = static_cast<uint16_t>(0x3F & ~(1u << bg));
    uint16_t inside = 0x3F;
    uint16_t outside = layerInside;
    bool nameWindow = false;

    if (step < kLastStep) {
        const int32_t w = step * kBoxWidth / kLastStep;
        const int32_t h = step * kBoxHeight / kLastStep;
        const int32_t left = kBoxCentreX - w / 2;
        const int32_t top = kBoxCentreY - h / 2;
        WriteRegister(registers, kRegWindow0Horizontal, Edges(left, left + w));
        WriteRegister(registers, kRegWindow0Vertical, Edges(top, top + h));
    } else {
        if (PaletteIndex(textPalette) >= 0) {
            for (int i = 0; i < kLines; ++i) {
                // Each visible cell adds an entry even without a tile slot; such a cell is added
                // hidden, so the number of entries does not depend on which cells have slots.
                // Lines are 17 apart: 107, 124 and so on.
                for (const TextCell& cell : output.VisibleLine(i)) {
                    AppendSpriteEntry(sprites, kFirstTextY + kTextLineHeight * i,
                                cell.slot.slot != nullptr ? kSpriteModeShown : kSpriteModeHidden);
                }
            }
        }
        WriteRegister(registers, kRegWindow0Horizontal, Edges(0, kScreenWidth));
        WriteRegister(registers, kRegWindow0Vertical, Edges(kBoxTop, kScreenHeight));

        // The face needs both a tile slot and a palette slot. faceFrame is used without a test of
        // its own, so it must be set whenever this condition can hold.
        if (faceShown != 0 && faceSlot.slot != nullptr && facePalette.slot != nullptr) {
            const int32_t faceTile = TileIndex(faceSlot);
            if (expressionShown != 0 && expressionPalette.slot != nullptr) {
                // The animation advances once for each Draw that gets here, so its speed follows
                // the draw rate and it stands still while the box opens. CurrentFrame is read
                // after the step, so it matches the report.
                const SpriteAnim::StepReport report = SpriteAnim::Step(expressionAnim);
                if (expressionAnim.animation.steps != nullptr && expressionAnim.animation.stepCount > 0) {
                    const ObjClasses::FrameRef frame = expressionFile.GetFrame(expressionAnim.CurrentFrame());
                    // Tiles and palettes are queued only when the frame changes, while the cells
                    // are added again on each draw. The caps are 512 bytes, or 16 tiles, and 64
                    // bytes, or two palettes.
                    if (report.frameChanged) {
                        copies.PushHostCopy(frame.tiles, SpriteTileAddress(faceTile + kExpressionTileOffset),
                                            std::min<uint32_t>(frame.tileBytes, 256 * 2));
                        copies.PushHostCopy(frame.palettes, SpritePaletteAddress(PaletteIndex(expressionPalette)),
                                            std::min<uint32_t>(frame.paletteBytes, 32 * 2));
                    }
                    SpriteList::Placement at;
                    at.x = 52;
                    at.y = 92;
                    SpriteList::AddCells(sprites, frame.cells, frame.cellCount, at);
                }
            }
            if (faceChanged != 0) {
                // These sizes count halfwords, unlike the expression's byte counts, so the cap is
                // applied before doubling: at most 6144 bytes of tiles and 64 of palettes.
                copies.PushHostCopy(faceFrame->tiles, SpriteTileAddress(faceTile),
                                    std::min<uint32_t>(faceFrame->tileHalfwords, 3072) * 2);
                copies.PushHostCopy(faceFrame->palettes, SpritePaletteAddress(PaletteIndex(facePalette)),
                                    std::min<uint32_t>(faceFrame->paletteHalfwords, 32) * 2);
                faceChanged = 0;
            }
            SpriteList::Placement at;
            at.x = 40;
            at.y = 104;
            SpriteList::AddCells(sprites, faceFrame->cells, faceFrame->cellCount, at);
        }

        // The name's tiles live inside the face's tile slot, so it needs that slot even when no
        // face is shown.
        if (nameShown != 0 && faceSlot.slot != nullptr) {
            nameWindow = true;
            // The high byte of the inside register belongs to window 1, which shows all layers
            // over the name plate.
            inside |= 0x3F00;
            outside |= static_cast<uint16_t>(layerInside << 8);
            WriteRegister(registers, kRegWindow1Horizontal, Edges(128, kScreenWidth));
            WriteRegister(registers, kRegWindow1Vertical, Edges(80, kBoxTop));
            if (nameChanged != 0) {
                const int32_t faceTile = TileIndex(faceSlot);
                for (int i = 0; i < 3; ++i) {
                    copies.PushHostCopy(namePages[i].data(), SpriteTileAddress(faceTile + kNameTileOffset + 8 * i),
                                        kPageBytes);
                }
                nameChanged = 0;
            }
            for (int i = 0; i < 3; ++i) {
                AppendSpriteEntry(sprites, 84, kSpriteModeShown);
            }
        }
    }
    // Both windows were enabled above, so an unused window 1 is parked at the screen's far corner
    // with no area.
    if (!nameWindow) {
        WriteRegister(registers, kRegWindow1Horizontal, Edges(kScreenWidth, kScreenWidth));
        WriteRegister(registers, kRegWindow1Vertical, Edges(kScreenHeight, kScreenHeight));
    }

    if (mode == kTranslucent) {
        inside |= 0x2020;
        // Alpha blending with the box's layer as first target and all six layers as second
        // targets. The weights 8 and 8, in sixteenths, mix the two equally.
        WriteRegister(registers, kRegBlendControl, static_cast<uint16_t>(0x3F40 | (1u << bg)));
        WriteRegister(registers, kRegBlendAlpha, 0x808);
    }
    // Written last because the name and translucent cases above both add bits to these values.
    WriteRegister(registers, kRegWindowInside, inside);
    WriteRegister(registers, kRegWindowOutside, outside);
    // The link test keeps repeated draws from adding the blinker twice.
    if (mode == kBlinkingFrame && !blinker.IsLinked() && vsync != nullptr) {
        vsync->Add(&blinker);
    }
}
