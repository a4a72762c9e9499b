// The framed panel: its open and close animation tasks, position and nine-tile frame drawing.
#include "rules/runtime/commonwindow.h"

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/windowframe.h"

namespace {

// Runs a framed panel whose tile map is drawn at full size when it opens, while the growing and
// shrinking come from moving the edges of window 0 over it. The open and close calls set the state
// and queue tasks; nothing reaches the registers until Update(), which is meant to run once a
// frame. Update() advances the step, passes the queued tasks to the caller's list, then writes the
// registers for the current state.
constexpr uint32_t kTileBytes = 32;
constexpr uint32_t kMapBytes = 0x800;        // one 32 x 32 screen block
constexpr uint32_t kCharacterBlock = 0x4000; // one block of background tiles

// Background layers 0 to 3; keeps the register offsets and shifts in range.
uint32_t Layer(int32_t bg)
{
    return static_cast<uint32_t>(bg) & 3;
}

// Packs two edges into one register value, the first in the high byte: 40 and 200 give 0x28C8.
uint16_t Edges(int32_t first, int32_t second)
{
    return static_cast<uint16_t>(((first & 0xFF) << 8) | (second & 0xFF));
}

} // namespace

bool CommonWindow::Implement::PatternBlinkTask::Run()
{
    if (blinking == 0) {
        HandheldNop3(); // the plain copy of count x 8 words
        return false;
    }
    // Each hex digit covers one 4-bit pixel, so a mask keeps every other pixel of a row. Inverting
    // it per row makes the checkerboard, and flipping the phase per run shows the other half next
    // time.
    const uint32_t mask0 = phase == 0 ? 0xF0F0F0F0u : 0x0F0F0F0Fu;
    phase = phase == 0 ? 1 : 0;
    // The frame tiles are a built-in block; words past its end read as 0.
    const HandheldAssetBlock tiles = GetHandheldAsset(kAssetWindowFrameTiles);
    for (uint32_t tile = 0; tile < count; ++tile) {
        uint32_t mask = mask0;
        for (uint32_t row = 0; row < 8; ++row) {
            const uint32_t offset = (tile * 8 + row) * 4;
            uint32_t word = 0;
            if (const uint8_t* p = HandheldAssetBytes(tiles, offset, 4)) {
                // Built byte by byte, low byte first, so the result does not depend on the host's
                // byte order or on alignment.
                word = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
            }
            HandheldWrite32(destination + offset, word & mask);
            mask = ~mask;
        }
    }
    return true;
}

bool CommonWindow::Implement::OpenTriggerUpdateTask::Run()
{
    const uint32_t mapAddress = kHandheldVideoBase + static_cast<uint32_t>(screenBlock) * kMapBytes;
    HandheldNop3(); // fills the first 160 words with ((firstTile + 3) & 0x3FF) | bank << 12, twice
    auto* map = reinterpret_cast<uint16_t*>(HandheldPointer(mapAddress, kMapBytes));
    // The frame is drawn from map row 0 whatever the window's y, because Update() scrolls the
    // layer down to y. The horizontal scroll stays 0, so the column does count.
    DrawWindowFrame(map, column, 0, width, height, firstTile, paletteBank);
    HandheldNop3(); // the window palette, 8 words, into the background palette bank
    return false;
}

CommonWindow::CommonWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t backgroundLayer,
                           int32_t screenBlock, int32_t paletteBank, int32_t mode)
    : m_body(std::make_unique<Implement>())
{
    Implement& b = *m_body;
    b.x = static_cast<int16_t>(x);
    b.y = static_cast<int16_t>(y);
    b.width = static_cast<uint16_t>(width);
    b.height = static_cast<uint16_t>(height);
    b.backgroundLayer = backgroundLayer;
    b.screenBlock = screenBlock;
    b.characterBlock = screenBlock / 8;
    // Eight screen blocks share one character block, and each spans 64 tiles. Screen block 10
    // gives character block 1 and first tile 2 * 64 + 20 = 148, which lies 640 bytes into the
    // window's own map. A frame taller than ten tile rows would therefore overwrite its own tiles.
    b.firstTile = (screenBlock % 8) * 64 + 20;
    b.paletteBank = paletteBank;
    b.mode = mode;

    b.blinker.destination = kHandheldVideoBase + static_cast<uint32_t>(b.characterBlock) * kCharacterBlock +
                            static_cast<uint32_t>(b.firstTile) * kTileBytes;
    b.blinker.count = 9;
    b.blinker.blinking = mode == kBlinkingFrame ? 1 : 0;
    b.blinker.phase = 0;

    // Pixels become whole tiles and the remainder is dropped: a width of 100 gives 12 tiles.
    b.opener.column = b.x / 8;
    b.opener.row = b.y / 8;
    b.opener.width = b.width / 8;
    b.opener.height = b.height / 8;
    b.opener.screenBlock = screenBlock;
    b.opener.firstTile = b.firstTile;
    b.opener.paletteBank = paletteBank;
}

CommonWindow::~CommonWindow() = default;

void CommonWindow::QueueOpening()
{
    Implement& b = *m_body;
    // A blinking window's blinker goes on the V-sync list in Update() instead, so it must not be
    // queued here as well.
    if (b.mode != kBlinkingFrame) {
        b.pending.Add(&b.blinker);
    }
    b.pending.Add(&b.opener);
}

void CommonWindow::Open()
{
    Implement& b = *m_body;
    // Only a closed window starts from step 0 and queues its tasks. One that is still closing
    // turns round at its current size, with its map already drawn.
    if (b.state == kClosed) {
        QueueOpening();
        b.step = 0;
    }
    if (b.state != kOpen) {
        b.state = kOpening;
    }
}

void CommonWindow::OpenNow()
{
    Implement& b = *m_body;
    if (b.state == kClosed) {
        QueueOpening();
    }
    b.step = kLastStep;
    b.state = kOpen;
}

void CommonWindow::Close()
{
    if (m_body->state != kClosed) {
        m_body->state = kClosing;
    }
}

void CommonWindow::CloseNow()
{
    // Only the state changes here; the layer stays visible until the next Update() clears its
    // display bit.
    m_body->state = kClosed;
}

int32_t CommonWindow::GetX() const
{
    return m_body->x;
}

int32_t CommonWindow::GetY() const
{
    return m_body->y;
}

void CommonWindow::SetPosition(int32_t x, int32_t y)
{
    m_body->x = static_cast<int16_t>(x);
    m_body->y = static_cast<int16_t>(y);
}

void CommonWindow::Move(int32_t dx, int32_t dy)
{
    m_body->x = static_cast<int16_t>(m_body->x + dx);
    m_body->y = static_cast<int16_t>(m_body->y + dy);
}

int32_t CommonWindow::GetState() const
{
    return m_body->state;
}

int32_t CommonWindow::Update(RegisterBlock* registers, cTaskList* tasks, cTaskList* vsync)
{
    Implement& b = *m_body;
    if (b.state == kOpening) {
        // From step 0, nine updates bring the step to 9 and the tenth sets kOpen. Closing mirrors
        // this, with kClosed set one update after step 0.
        if (b.step < kLastStep) {
            ++b.step;
        } else {
            b.state = kOpen;
        }
    } else if (b.state == kClosing) {
        if (b.step > 0) {
            --b.step;
        } else {
            b.state = kClosed;
        }
    }
    // Done before the early return for a closed window. Without a task list the tasks stay pending
    // until an update that has one.
    if (!b.pending.IsEmpty() && tasks != nullptr) {
        tasks->Splice(&b.pending);
    }

    const uint32_t bg = Layer(b.backgroundLayer);
    const uint16_t control = ReadRegister(registers, kRegDisplayControl);
    if (b.state == kClosed) {
        WriteRegister(registers, kRegDisplayControl, static_cast<uint16_t>(control & ~(0x100u << bg)));
        if (b.blinker.IsLinked() && vsync != nullptr) {
            vsync->Remove(&b.blinker);
        }
        return kClosed;
    }

    WriteRegister(registers, kRegDisplayControl, static_cast<uint16_t>(control | (0x100u << bg) | 0x2000u));
    // The masks keep each block number inside its own bit field: screen block 10 with character
    // block 1 gives 0xA44.
    WriteRegister(registers, kRegBg0Control + 2 * bg,
                  static_cast<uint16_t>((b.screenBlock & 31) << 8 | (b.characterBlock & 3) << 2 | 0x40));
    WriteRegister(registers, kRegBg0HorizontalOffset + 4 * bg, 0);
    // Map row 0 shows at screen line y.
    WriteRegister(registers, kRegBg0VerticalOffset + 4 * bg, static_cast<uint16_t>(-b.y));

    int32_t left = b.x;
    int32_t top = b.y;
    int32_t w = b.width;
    int32_t h = b.height;
    if (b.step < kLastStep) {
        // Multiplying before dividing keeps the fraction of the step. With x 40, width 100 and
        // step 3, w is 33 and left is 90 - 16 = 74, so the panel stays centred. Step 0 gives an
        // empty rectangle.
        w = b.width * b.step / kLastStep;
        h = b.height * b.step / kLastStep;
        left = (2 * b.x + b.width) / 2 - w / 2;
        top = (2 * b.y + b.height) / 2 - h / 2;
    }
    WriteRegister(registers, kRegWindow0Horizontal, Edges(left, left + w));
    WriteRegister(registers, kRegWindow0Vertical, Edges(top, top + h));

    uint16_t inside = 0x3F;
    // Taking the layer out of the outside mask is what clips the full-size frame to the moving
    // rectangle.
    WriteRegister(registers, kRegWindowOutside, static_cast<uint16_t>(0x3F & ~(1u << bg)));
    if (b.mode == kTranslucent) {
        inside |= 0x20;
        WriteRegister(registers, kRegBlendControl, static_cast<uint16_t>(0x3F40 | (1u << bg)));
        WriteRegister(registers, kRegBlendAlpha, 0x808);
    }
    WriteRegister(registers, kRegWindowInside, inside);
    // Update() comes here on every visible frame and the blinking task stays queued, so the link
    // check keeps it from being added twice.
    if (b.mode == kBlinkingFrame && !b.blinker.IsLinked() && vsync != nullptr) {
        vsync->Add(&b.blinker);
    }
    return b.state;
}
