#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/transferqueue.h"

// What the rule layer's minigame scenes share: their construction argument,
// the keeper's faces, their random draw, their fade, their sound players,
// their sprites and their tile slots.

// Which character plays (0..6) and the player's level, which the scene
// turns into its goal or difficulty.
struct HandheldMinigameArgs {
    int32_t kind = 0;
    uint8_t level = 0;
};

namespace Minigame {

constexpr int32_t kKindCount = 7;
constexpr std::array<int32_t, kKindCount> kKindToFaceIndex = {4, 0, 1, 6, 3, 2, 5};
constexpr std::array<uint32_t, kKindCount> kFaceIds = {42, 54, 44, 46, 48, 50, 52};

// The kind indexes the character tables: one outside them plays as 0.
int32_t CheckedKind(int32_t kind);
// The face index of a kind, and the message-window face of a face index
// (an index outside the table takes index 0's face).
int32_t FaceIndexOf(int32_t kind);
uint32_t FaceOf(int32_t faceIndex);

// One uniform 16-bit draw, from a seedable generator of its own.
uint16_t Rand16();
void SeedRand(uint32_t seed);
// Replaces the generator with `source` (tests); an empty function restores
// it.
void SetRandSource(std::function<uint16_t()> source);
// 0..n-1 as (r x n) >> 16; and the 8- and 7-bit draws.
uint32_t RandBelow(uint32_t n);
uint8_t Rand8();
uint8_t Rand7();

// Appends `text` to the terminated text of `used` bytes in `out`, whole
// Shift-JIS characters only, as long as each fits before the terminator;
// false when one did not (the text then ends before it).
bool AppendWholeCharacters(char* out, std::size_t capacity, std::size_t& used, std::string_view text);
// Composes message `head`, `value` in full-width digits and message `tail`,
// each as `messageBytes` gives it, into the terminated text `out`; composing
// stops at the first piece that does not fit whole, and a message is read
// only when its turn comes.
void ComposeNumberText(char* out, std::size_t capacity, uint32_t head, int32_t value, uint32_t tail,
                       std::string (*messageBytes)(uint32_t));

// The one screen fade of a scene body: white, mosaic, the scenes' usual step (about
// 30 frames). A fade starts only when the task is in no list; being in a
// list is the sign that it still runs.
class SceneFade {
public:
    static constexpr int16_t kSpeed = HardwareFade::kSceneSpeed;

    explicit SceneFade(GeneralEnvironment& environment);
    SceneFade(const SceneFade&) = delete;
    SceneFade& operator=(const SceneFade&) = delete;

    // Whether the fade was started.
    bool StartIn();
    bool StartOut();
    bool IsRunning() const { return m_task->IsLinked(); }
    HardwareFade::Task& GetTask() { return *m_task; }

private:
    bool Start(bool in);

    GeneralEnvironment& m_environment;
    std::unique_ptr<HardwareFade::Task> m_task;
};

// The five sound players of a scene body: 0 music, 1 the message window's,
// 2 to 4 the scene's own effects.
class ScenePlayers {
public:
    static constexpr int kCount = 5;
    enum : int { kMusic = 0, kWindow = 1 };

    ScenePlayers();
    SoundPlayerHandle Get(int index) const { return index >= 0 && index < kCount ? m_players[index] : nullptr; }

private:
    std::array<SoundPlayerHandle, kCount> m_players{};
};

// Where a sprite's cells go. The two option fields are 1 for a normal
// sprite; the runtime's sprite list draws every cell unflipped and without
// an affine matrix, so they change nothing it appends.
struct SpritePlacement {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t palette = 0;
    uint16_t firstTile = 0;
    uint8_t option1 = 0;
    uint8_t option2 = 0;
};

// Sprite tile memory of a slot's tile index plus `tileOffset` tiles, and of
// a sprite palette.
uint32_t SpriteTileAddress(uint32_t tileIndex, uint32_t tileOffset);
uint32_t SpritePaletteAddress(uint32_t palette);
// Queues a copy into display memory. The bytes live in host memory, which
// has no emulated address: the request names only where they go.
void QueueCopy(TransferQueue& queue, uint32_t destination, uint32_t bytes);
// Ends the frame and begins the next: a fresh sprite list and transfer
// queue, then the frame's keys.
void NextFrame(GeneralEnvironment& environment);
// A body's last fade: out, the window and the screen drawn on every frame
// until it ends.
template <class Body>
void FadeOutDrawing(Body& body)
{
    body.fade.StartOut();
    while (body.fade.IsRunning()) {
        body.NextFrame();
        body.UpdateWindow();
        body.UpdateDisplay();
    }
}
// A body's rules message, shown while the body stays at its rules-message
// phase: the window, without a face, opens and prints `text`; more than
// `frames` frames after it began to open it closes by itself, whatever the
// keys, and once it is closed the body goes on to phase `next`.
template <class Body>
void RunRulesMessage(Body& body, const char* text, int32_t frames, int32_t next)
{
    body.SetDisplayControl(Body::kDisplayWithWindow);
    MessageWindow::HideFace(body.window);
    body.UpdateWindow();
    body.UpdateDisplay();
    bool notShown = true;
    int32_t up = 0;
    while (body.phase == Body::kPhaseRulesMessage) {
        body.NextFrame();
        const int32_t before = MessageWindow::GetState(body.window);
        const int32_t after = body.UpdateWindow();
        if (after == MessageWindow::kClosed) {
            if (notShown) {
                MessageWindow::Open(body.window);
            } else {
                body.phase = next;
            }
        } else {
            if (after == MessageWindow::kOpen && before == MessageWindow::kOpening) {
                MessageWindow::Print(body.window, text);
                MessageWindow::DisableKeyContinue(body.window);
                notShown = false;
            }
            if (++up > frames) {
                MessageWindow::EnableKeyContinue(body.window);
                MessageWindow::Close(body.window);
            }
        }
        body.UpdateDisplay();
    }
}
// Copies a resource block into display memory when it holds the bytes.
void CopyResource(uint32_t entry, uint32_t destination, uint32_t bytes);
// The first frame of `animation` in `file` (none without a file).
ObjClasses::FrameRef FirstFrameOf(const AOBCONV::cObjFile* file, uint32_t animation);
// A body's sprite files, one from each resource entry in turn.
void LoadResourceFiles(std::span<std::unique_ptr<AOBCONV::cObjFile>> files, std::span<const uint32_t> entries);

// One drawn sprite: an owned animation cursor over a sprite file, an owned
// placement and the current frame's cells, tiles and palette. The cursor and
// the placement are replaced only by deleting the old ones first.
class SpriteSlot {
public:
    SpriteSlot() = default;
    SpriteSlot(const SpriteSlot&) = delete;
    SpriteSlot& operator=(const SpriteSlot&) = delete;

    // A new cursor over `file` at `animation` and `rate`.
    void Init(const ObjClasses::cObjFileAbstract* file, uint32_t animation, int16_t rate);
    void Place(const SpritePlacement& placement);
    // Deletes the placement, then the cursor; the frame is forgotten.
    void Clear();

    bool HasCursor() const { return m_cursor != nullptr; }
    SpriteAnim* GetCursor() const { return m_cursor.get(); }
    SpritePlacement* GetPlacement() const { return m_placement.get(); }
    const ObjClasses::FrameRef& GetFrame() const { return m_frame; }

    void SetAnimation(uint32_t animation);
    void SetRate(int16_t rate);
    SpriteAnim::StepReport Step();
    // Takes the cursor's current frame.
    void LookUpFrame();
    // Queues the frame's tiles (into the slot's tiles plus `tileOffset`) and
    // its palette (into the placement's sprite palette).
    void QueueFrameCopies(TransferQueue& queue, uint32_t tileIndex, uint32_t tileOffset) const;
    // Appends the frame's cells at the placement (nothing without one).
    void AppendCells(SpriteList& list) const;
    // Appends another sprite's cells at this sprite's placement.
    void AppendCellsOf(const SpriteSlot& cells, SpriteList& list) const;

    // The display step: chooses `animation` again when `redraw` is set
    // (clearing it), steps, and on a frame change looks the frame up and
    // queues its copies; then appends the cells.
    void Draw(uint8_t& redraw, uint32_t animation, TransferQueue& queue, uint32_t tileIndex, uint32_t tileOffset,
              SpriteList& list);

private:
    std::unique_ptr<SpriteAnim> m_cursor;
    std::unique_ptr<SpritePlacement> m_placement;
    ObjClasses::FrameRef m_frame;
};

// The row of tile slots of a scene body, each holding a reference on the
// shared tile slot pool from construction on; going, each frees its slot
// and drops its reference, the last first.
template <std::size_t N>
class SceneTileSlots {
public:
    SceneTileSlots()
    {
        for (OwnedTileSlot& slot : m_slots) {
            slot = OwnedTileSlot::Reference();
        }
    }
    ~SceneTileSlots()
    {
        for (std::size_t i = N; i-- > 0;) {
            m_slots[i] = OwnedTileSlot();
        }
    }
    SceneTileSlots(const SceneTileSlots&) = delete;
    SceneTileSlots& operator=(const SceneTileSlots&) = delete;

    static constexpr std::size_t Size() { return N; }

    // Frees slot i and takes a new one of `sizeClass`.
    void Allocate(std::size_t i, int sizeClass)
    {
        OwnedTileSlot& slot = m_slots[i];
        TileSlotPool* pool = slot.GetPool();
        if (pool != nullptr) {
            pool->Free(slot.GetHandle());
            slot.GetHandle() = pool->Alloc(sizeClass);
        }
    }
    // The slot's first tile index.
    uint32_t TileIndex(std::size_t i) const
    {
        const OwnedTileSlot& slot = m_slots[i];
        return slot.GetPool() != nullptr ? static_cast<uint32_t>(slot.GetPool()->GetIndex(slot.GetHandle())) : 0;
    }
    const OwnedTileSlot& operator[](std::size_t i) const { return m_slots[i]; }

private:
    std::array<OwnedTileSlot, N> m_slots;
};

} // namespace Minigame
