// What the minigames share: keeper faces, their random draw, fade, sounds, sprites and slots.
#include "rules/scenes/minigame/minigamecommon.h"

#include <cstring>
#include <utility>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "sys/string/numbertext.h"

namespace Minigame {

namespace {

// Every draw without a replacement source advances this one state, so the same seed followed by
// the same order of calls repeats the same values.
uint32_t g_randState = 1;
std::function<uint16_t()> g_randSource;

} // namespace

int32_t CheckedKind(int32_t kind)
{
    // Both tables hold kKindCount entries, so a negative index must be caught here, before the
    // callers' cast to an unsigned type makes it huge.
    return kind >= 0 && kind < kKindCount ? kind : 0;
}

int32_t FaceIndexOf(int32_t kind)
{
    return kKindToFaceIndex[static_cast<std::size_t>(CheckedKind(kind))];
}

uint32_t FaceOf(int32_t faceIndex)
{
    // The index is a FaceIndexOf result, not a kind: kind 3 gives face index 6 and so face 52.
    return kFaceIds[static_cast<std::size_t>(CheckedKind(faceIndex))];
}

uint16_t Rand16()
{
    // While a source is set g_randState stands still, so removing the source resumes the sequence
    // where it stopped.
    if (g_randSource) {
        return g_randSource();
    }
    g_randState = g_randState * 1103515245u + 12345u;
    // The upper half is taken because the low bits of such a generator repeat after short periods.
    return static_cast<uint16_t>(g_randState >> 16);
}

void SeedRand(uint32_t seed) { g_randState = seed; }

void SetRandSource(std::function<uint16_t()> source) { g_randSource = std::move(source); }

// The draw is at most 65535, so the result stays below n, and n = 0 gives 0. With n = 7 a draw of
// 40000 gives 280000 >> 16 = 4. The 64-bit product keeps a large n from overflowing.
uint32_t RandBelow(uint32_t n) { return static_cast<uint32_t>((uint64_t{Rand16()} * n) >> 16); }

uint8_t Rand8() { return static_cast<uint8_t>(Rand16() >> 8); }

uint8_t Rand7() { return static_cast<uint8_t>(Rand16() >> 9); }

bool AppendWholeCharacters(char* out, std::size_t capacity, std::size_t& used, std::string_view text)
{
    if (capacity == 0 || used >= capacity) {
        return false;
    }
    const auto lead = [](unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    bool whole = true;
    std::size_t i = 0;
    while (i < text.size()) {
        // A lead byte takes its trail byte with it; one that ends the text has no partner and
        // counts as a single byte.
        const std::size_t width = lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        // The extra 1 keeps room for the terminator: with capacity 8 and 6 bytes used, a two-byte
        // character needs 9 and is left out.
        if (used + width + 1 > capacity) {
            whole = false;
            break;
        }
        std::memcpy(out + used, text.data() + i, width);
        used += width;
        i += width;
    }
    // This also runs after a character did not fit; `used` is still below capacity, so the
    // terminator lands inside the buffer.
    out[used] = '\0';
    return whole;
}

void ComposeNumberText(char* out, std::size_t capacity, uint32_t head, int32_t value, uint32_t tail,
                       std::string (*messageBytes)(uint32_t))
{
    if (capacity == 0) {
        return;
    }
    char number[32] = {};
    NumberToFullWidthDigits(value, number, sizeof number, 0);
    std::size_t used = 0;
    out[0] = '\0';
    // The && chain stops at the first failure, so the tail message is not even read. Each returned
    // string lives until its append is done, which keeps the view on it valid.
    if (AppendWholeCharacters(out, capacity, used, messageBytes(head)) &&
        AppendWholeCharacters(out, capacity, used, number)) {
        AppendWholeCharacters(out, capacity, used, messageBytes(tail));
    }
}

// SceneFade

SceneFade::SceneFade(GeneralEnvironment& environment)
    : m_environment(environment), m_task(std::make_unique<HardwareFade::Task>(&environment.GetIoRegisters()))
{
}

bool SceneFade::Start(bool in)
{
    // The check comes before the state is set up, so a second request leaves a running fade
    // untouched.
    if (m_task->IsLinked()) {
        return false;
    }
    if (in) {
        HardwareFade::StartFadeIn(m_task->GetState(), kSpeed, HardwareFade::kModeWhite, true);
    } else {
        HardwareFade::StartFadeOut(m_task->GetState(), kSpeed, HardwareFade::kModeWhite, true);
    }
    // The list gets a plain pointer while m_task keeps ownership; from here IsRunning is true
    // until the task leaves the list.
    m_environment.GetTaskList().Add(m_task.get());
    return true;
}

bool SceneFade::StartIn() { return Start(true); }

bool SceneFade::StartOut() { return Start(false); }

// ScenePlayers

ScenePlayers::ScenePlayers()
{
    for (int i = 0; i < kCount; ++i) {
        SoundGetPlayer(&m_players[static_cast<std::size_t>(i)], i);
    }
}

// Copies

uint32_t SpriteTileAddress(uint32_t tileIndex, uint32_t tileOffset)
{
    // A tile takes 32 bytes: index 10 with offset 2 lies 384 bytes past the base.
    return kHandheldSpriteTileBase + (tileIndex + tileOffset) * 32;
}

uint32_t SpritePaletteAddress(uint32_t palette) { return kHandheldSpritePaletteBase + (palette & 15) * 32; }

void QueueCopy(TransferQueue& queue, uint32_t destination, uint32_t bytes)
{
    // Kept beside PushHostCopy: the callers name no source, and an empty copy queues nothing.
    if (bytes == 0) {
        return;
    }
    queue.PushHostCopy(nullptr, destination, bytes);
}

void NextFrame(GeneralEnvironment& environment)
{
    // Sprites and copies of the finished frame must be in place before this wait; both lists are
    // emptied after it, so a body appends its sprites anew each frame.
    environment.WaitFrame();
    GeneralEnvironment::Hardware& h = environment.GetHardware();
    InitSpriteList(h.sprites, 0, 0);
    // The frame's copies went through the empty copy routine.
    h.transfers.Clear();
    environment.UpdateRepeatKeys();
}

void CopyResource(uint32_t entry, uint32_t destination, uint32_t bytes)
{
    const uint8_t* data = HandheldAssetBytes(HandheldResourceTable(entry), 0, bytes);
    // Without the data nothing is copied and the destination keeps its old contents.
    if (data != nullptr) {
        DmaCopyFrom(data, destination, bytes);
    }
}

ObjClasses::FrameRef FirstFrameOf(const AOBCONV::cObjFile* file, uint32_t animation)
{
    if (file == nullptr) {
        return {};
    }
    SpriteAnim cursor;
    SpriteAnim::InitFrame(cursor, file, animation);
    return file->GetFrame(cursor.CurrentFrame());
}

void LoadResourceFiles(std::span<std::unique_ptr<AOBCONV::cObjFile>> files, std::span<const uint32_t> entries)
{
    // The shorter span sets the count. Replacing an element deletes the old file, so no cursor
    // over it may be used afterwards.
    for (std::size_t f = 0; f < files.size() && f < entries.size(); ++f) {
        const HandheldAssetBlock block = HandheldResourceTable(entries[f]);
        files[f] = std::make_unique<AOBCONV::cObjFile>(block.data, block.size);
    }
}

// SpriteSlot

void SpriteSlot::Init(const ObjClasses::cObjFileAbstract* file, uint32_t animation, int16_t rate)
{
    // Assigning alone would create the new cursor while the old one still existed; the reset frees
    // the old one first.
    m_cursor.reset();
    m_cursor = std::make_unique<SpriteAnim>();
    SpriteAnim::Init(*m_cursor, file, animation, rate);
    m_frame = {};
}

void SpriteSlot::Place(const SpritePlacement& placement)
{
    m_placement.reset();
    m_placement = std::make_unique<SpritePlacement>(placement);
}

void SpriteSlot::Clear()
{
    m_placement.reset();
    m_cursor.reset();
    m_frame = {};
}

void SpriteSlot::SetAnimation(uint32_t animation)
{
    if (m_cursor) {
        SpriteAnim::SetAnimation(*m_cursor, animation);
    }
}

void SpriteSlot::SetRate(int16_t rate)
{
    if (m_cursor) {
        m_cursor->rate = rate;
    }
}

SpriteAnim::StepReport SpriteSlot::Step()
{
    return m_cursor ? SpriteAnim::Step(*m_cursor) : SpriteAnim::StepReport{};
}

void SpriteSlot::LookUpFrame()
{
    // No cursor, or a cursor without a file, leaves an empty frame instead of the previous one.
    m_frame = m_cursor && m_cursor->file != nullptr ? m_cursor->file->GetFrame(m_cursor->CurrentFrame())
                                                    : ObjClasses::FrameRef{};
}

void SpriteSlot::QueueFrameCopies(TransferQueue& queue, uint32_t tileIndex, uint32_t tileOffset) const
{
    QueueCopy(queue, SpriteTileAddress(tileIndex, tileOffset), m_frame.tileBytes);
    // The palette number lives in the placement, so without one only the tiles are queued.
    if (m_placement) {
        QueueCopy(queue, SpritePaletteAddress(m_placement->palette), m_frame.paletteBytes);
    }
}

void SpriteSlot::AppendCells(SpriteList& list) const { AppendCellsOf(*this, list); }

void SpriteSlot::AppendCellsOf(const SpriteSlot& cells, SpriteList& list) const
{
    if (!m_placement) {
        return;
    }
    SpriteList::Placement at;
    at.x = m_placement->x;
    at.y = m_placement->y;
    // The position comes from this slot and the cells from the other's last looked-up frame, so
    // one animation can be drawn at several places.
    SpriteList::AddCells(list, cells.m_frame.cells, cells.m_frame.cellCount, at);
}

void SpriteSlot::Draw(uint8_t& redraw, uint32_t animation, TransferQueue& queue, uint32_t tileIndex,
                      uint32_t tileOffset, SpriteList& list)
{
    // The flag belongs to the caller; while it is 0 the `animation` argument is ignored and the
    // current animation runs on.
    if (redraw != 0) {
        SetAnimation(animation);
        redraw = 0;
    }
    // Tiles and palette are queued only when the frame changes, but the cells are appended on
    // every call because NextFrame starts an empty sprite list.
    if (Step().frameChanged) {
        LookUpFrame();
        QueueFrameCopies(queue, tileIndex, tileOffset);
    }
    AppendCells(list);
}

} // namespace Minigame
