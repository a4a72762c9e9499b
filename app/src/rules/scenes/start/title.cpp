// The title: the logo screen, the animated title screen and its menu.
#include "rules/scenes/start/title.h"

#include <algorithm>
#include <array>
#include <vector>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/handheldsram.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/slotpool.h"
#include "rules/runtime/spriteanim.h"
#include "rules/scenes/entryprocess.h"
#include "rules/scenes/start/diary.h"
#include "sys/sound/soundids.h"

namespace {

// Resource table entries of the three sprite files: W is unpacked into the
// work buffer from its entry.
constexpr uint32_t kMenuSprites = 0;
constexpr uint32_t kPackedTitleSprites = 2;
constexpr uint32_t kTitleSprites = 18;
constexpr std::size_t kWorkBytes = 0x8000;

constexpr int16_t kAnimRate = 256;
constexpr int kLogoSong = 0;
constexpr int kTitleSong = 37;
constexpr int kSparkleWait = 30;
// The sparkle's animations, taken in turn as each completes a cycle.
constexpr uint32_t kFirstSparkle = 2403;
constexpr uint32_t kLastSparkle = 2405;

// Multiplying instead of shifting keeps negative positions well defined: Fixed(-16) is -1048576,
// and shifting that right by 16 gives -16 again.
constexpr int32_t Fixed(int32_t pixels) { return pixels * 65536; }

// The order matters twice: it selects the row of kSpriteStarts, and it is the order in which
// PushSprites fills the sprite list.
enum SpriteId : int {
    kA,
    kB,
    kC,
    kD,
    kE,
    kH,
    kI,
    kSparkle,
    kW0,
    kW1,
    kF,
    kG,
    kW8,
    kCursor,
    kSpriteCount,
};
enum FileId : int { kFileW, kFileM, kFileT, kFileCount };

struct SpriteStart {
    FileId file;
    uint32_t animation;
    int32_t x;
    int32_t y;
};
// One row per SpriteId, in the same order, with positions in whole pixels. A, B, D, E and W0 start
// away from their final places and are moved there by the title steps.
constexpr SpriteStart kSpriteStarts[kSpriteCount] = {
    {kFileT, 352, 264, 148}, {kFileT, 870, 264, 148}, {kFileT, 1977, 40, 84}, {kFileT, 714, 272, 148},
    {kFileT, 2413, -16, 148}, {kFileT, 1889, 40, 32}, {kFileT, 1889, 200, 32}, {kFileT, kFirstSparkle, 0, 0},
    {kFileW, 0, 120, -56},   {kFileW, 1, 120, 88},   {kFileW, 2, 0, 128},    {kFileW, 5, 0, 128},
    {kFileW, 8, 120, 144},   {kFileM, 0, 0, 136},
};

// End positions and animations of the sprites that slide in after step 6.
constexpr int32_t kAEndX = 112;
constexpr int32_t kBEndX = 128;
constexpr int32_t kDEndX = 188;
constexpr uint32_t kDEndAnimation = 718;
constexpr int32_t kEEndX = 64;
constexpr uint32_t kEEndAnimation = 2417;

// The wrapped flag holds the result of the latest animation step. It is stored at the end of a
// frame, so the sequences react to it one frame later.
struct Sprite {
    SpriteAnim anim;
    int32_t x = 0; // 16.16 pixels
    int32_t y = 0;
    bool wrapped = false;
};

// While running, the sound restarts each time sprite B completes a cycle. In the ending state, B's
// next completed cycle stops the repeats and changes its animation.
enum Jingle : int { kJingleOff, kJingleRunning, kJingleEnding };

} // namespace

class Title::Implement : public GeneralEnvironment {
public:
    Implement();

    std::unique_ptr<SceneGenerator> Run();

    // Run shows the logo for 0 and the title menu for any other value.
    int screen = 0;
    uint16_t titleStep = kLogoFadeIn;
    // Stays 0 until the menu appears, which keeps the menu sprites hidden. Then it is 1 without
    // saved slots and 2 with them.
    uint8_t entryCount = 0;
    // 0 stands for entry F and 1 for entry G. Run reads it after a decision to choose the next
    // scene.
    uint8_t selection = 0;
    // Shared by the logo, the pose, the jingle pause and the menu, so each of these loads its own
    // value before counting down.
    int countdown = 0;

private:
    void RunLogo();
    int RunTitleMenu();
    void SetUpTitleScreen();
    void SetAnim(SpriteId id, uint32_t animation);
    void Sound(int effect) { SoundStartSong(effectPlayer, effect); }
    void StepTitle(const KeySet& triggered);
    void StepSideSequences();
    void StepSparkles();
    void PushSprites();
    void StartFade(bool in, bool mosaic);
    bool FadeRunning() const { return fade.IsLinked(); }

    SoundPlayerHandle songPlayer = nullptr;
    SoundPlayerHandle effectPlayer = nullptr;
    std::vector<uint8_t> work = std::vector<uint8_t>(kWorkBytes);
    // The sprites' animations keep pointers to these elements, so the array must stay in place
    // while the sprites are in use.
    std::array<AOBCONV::cObjFile, kFileCount> files;
    std::array<Sprite, kSpriteCount> sprites{};
    std::array<OwnedTileSlot, kFileCount> tileSlots;
    std::array<OwnedPaletteSlot, kFileCount> paletteSlots;
    // A 2 x 2 matrix with 256 as one. It maps screen to picture, so 1024 shows the sprite at a
    // quarter of its size and 256 at full size.
    std::array<int16_t, 4> affine{1024, 0, 0, 1024};
    // 0 is idle, 1 to 4 are the flight, the landing and the wait, 5 is finished, and 9 jumps
    // straight to the final state.
    uint8_t sparkleStep = 0;
    int sparkleCountdown = 0;
    uint32_t sparkleAnimation = kFirstSparkle;
    uint16_t scroll = 0;
    // What RunTitleMenu returns after the fade: 1 when an entry was decided, 0 when the menu timed
    // out.
    int result = 0;
    // True from the fade-in until the zoom ends or a skip is taken. Once false, button presses
    // reach the menu as choices.
    bool skipAllowed = false;
    bool dMoving = false;
    bool eMoving = false;
    int jingle = kJingleOff;
    bool aReturnPending = false;
    // One task serves both fade directions. Being linked in the task list is what marks a fade as
    // running.
    HardwareFade::Task fade{&GetIoRegisters()};
};

Title::Implement::Implement()
{
    SoundGetPlayer(&songPlayer, 0);
    SoundGetPlayer(&effectPlayer, 1);
    const HandheldAssetBlock packed = HandheldResourceTable(kPackedTitleSprites);
    HandheldNullProc(packed.data, work.data());
    files[kFileW] = AOBCONV::cObjFile(work.data(), work.size());
    const HandheldAssetBlock menu = HandheldResourceTable(kMenuSprites);
    files[kFileM] = AOBCONV::cObjFile(menu.data, menu.size);
    const HandheldAssetBlock title = HandheldResourceTable(kTitleSprites);
    files[kFileT] = AOBCONV::cObjFile(title.data, title.size);
    for (int f = 0; f < kFileCount; ++f) {
        tileSlots[static_cast<std::size_t>(f)] = OwnedTileSlot::Take(5);
        paletteSlots[static_cast<std::size_t>(f)] = OwnedPaletteSlot::Take();
    }
}

void Title::Implement::SetAnim(SpriteId id, uint32_t animation)
{
    // The file is taken from the sprite itself, so SetUpTitleScreen must have bound one first. The
    // number counts within that file: 3 for sprite F means animation 3 of file W.
    Sprite& s = sprites[id];
    SpriteAnim::Init(s.anim, s.anim.file, animation, kAnimRate);
}

void Title::Implement::StartFade(bool in, bool mosaic)
{
    if (in) {
        HardwareFade::StartFadeIn(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, mosaic);
    } else {
        HardwareFade::StartFadeOut(fade.GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, mosaic);
    }
    // The fade's state is prepared before the task is added, because from then on the fade
    // advances with the frames.
    GetTaskList().Add(&fade);
}

std::unique_ptr<SceneGenerator> Title::Implement::Run()
{
    // The logo and the title alternate until an entry is decided. A menu timeout returns 0, which
    // sets the screen back to 0 and plays the logo again.
    for (;;) {
        if (screen == 0) {
            RunLogo();
            screen = 1;
        } else if (RunTitleMenu() == 1) {
            break;
        } else {
            screen = 0;
        }
    }
    // Selection 1 needs entry G, which is offered only when a saved slot was found.
    if (selection == 1) {
        return std::make_unique<Scene::DefaultGenerator<FARMMAIN::Diary>>();
    }
    return std::make_unique<Scene::DefaultGenerator<FARMMAIN::EntryProcess>>();
}

void Title::Implement::RunLogo()
{
    RegisterBlock& io = GetIoRegisters();
    BeginForcedBlank();
    // The forced blank bit is written along with the mode so that the screen stays blank until
    // EndForcedBlank.
    io.Set16(kRegDisplayControl, 0x0840 | kDisplayControlForcedBlank);
    // Control registers are two bytes apart and offset pairs four, so + 6 here and + 12 below both
    // address layer 3.
    io.Set16(kRegBg0Control + 6, 0x1F43);
    io.Set16(kRegBg0HorizontalOffset + 12, 0);
    io.Set16(kRegBg0VerticalOffset + 12, 0);
    io.Set16(kRegBlendControl, 0x3F);
    EndForcedBlank();

    StartFade(true, false);
    SoundStartSong(songPlayer, kLogoSong);
    titleStep = kLogoFadeIn;
    for (;;) {
        WaitFrame();
        UpdateRepeatKeys();
        // There is no return to the loop's top here, so the countdown already loses one in the
        // frame that sees the fade finished. START has no effect before that.
        if (titleStep == kLogoFadeIn && !FadeRunning()) {
            countdown = kLogoFrames;
            titleStep = kLogoCountdown;
        }
        if (titleStep == kLogoCountdown) {
            --countdown;
            if (GetTriggeredKeys().start != 0) {
                countdown = 0;
            }
            if (countdown <= 0) {
                StartFade(false, false);
                titleStep = kLogoFadeOut;
                // The new fade gets at least one frame before its end is tested.
                continue;
            }
        }
        if (titleStep == kLogoFadeOut && !FadeRunning()) {
            return;
        }
    }
}

// Puts registers, sprites and sequence flags back to their starting values, since the title can be
// shown again after another logo. It runs under forced blank, and its display control write keeps
// that bit set.
void Title::Implement::SetUpTitleScreen()
{
    RegisterBlock& io = GetIoRegisters();
    io.Set16(kRegDisplayControl, 0x1F40 | kDisplayControlForcedBlank);
    constexpr uint16_t kLayerControls[4] = {0x5843, 0x5A42, 0x5C41, 0x5E40};
    for (uint32_t layer = 0; layer < 4; ++layer) {
        io.Set16(kRegBg0Control + 2 * layer, kLayerControls[layer]);
    }
    for (int i = 0; i < kSpriteCount; ++i) {
        const SpriteStart& start = kSpriteStarts[i];
        Sprite& s = sprites[static_cast<std::size_t>(i)];
        // Binds the sprite to its file, which SetAnim relies on later.
        SpriteAnim::Init(s.anim, &files[start.file], start.animation, kAnimRate);
        s.x = Fixed(start.x);
        s.y = Fixed(start.y);
        // A flag left from an earlier showing would otherwise count as a completed cycle in the
        // first frame.
        s.wrapped = false;
    }
    sparkleAnimation = kFirstSparkle;
    dMoving = false;
    eMoving = false;
    jingle = kJingleOff;
    aReturnPending = false;
}

// Each frame handles the skip, then the main step, then the side sequences, then the animations,
// and finally builds the sprite list from the result.
int Title::Implement::RunTitleMenu()
{
    BeginForcedBlank();
    SetUpTitleScreen();
    GetIoRegisters().Set16(kRegBlendControl, 0x3F);
    EndForcedBlank();
    StartFade(true, false);
    SoundStartSong(songPlayer, kTitleSong);

    affine = {1024, 0, 0, 1024};
    scroll = 224;
    titleStep = kFadeIn;
    sparkleStep = 0;
    entryCount = 0;
    result = 0;
    skipAllowed = true;
    for (;;) {
        WaitFrame();
        UpdateRepeatKeys();
        const KeySet triggered = GetTriggeredKeys();
        // The step is replaced before StepTitle runs, so the skip takes effect in this same frame.
        // The menu starts two frames later, so the press that skips doesn't also decide an entry.
        if (skipAllowed && (triggered.a != 0 || triggered.b != 0 || triggered.start != 0)) {
            titleStep = kSkip;
        }
        if (titleStep == kFadeOutWait && !FadeRunning()) {
            return result;
        }
        StepTitle(triggered);
        StepSideSequences();
        for (Sprite& s : sprites) {
            // Stepping after the sequences means that an animation they have just set overwrites
            // the old flag, so a wait for a cycle isn't ended by the previous animation.
            s.wrapped = SpriteAnim::Step(s.anim).wrapped;
        }
        PushSprites();
    }
}

// Runs one case per call, so a change of step takes effect in the next frame. Movements that
// outlast a step are left to StepSideSequences.
void Title::Implement::StepTitle(const KeySet& triggered)
{
    Sprite& a = sprites[kA];
    switch (titleStep) {
    case kFadeIn:
        if (!FadeRunning()) {
            titleStep = kScrollIn;
        }
        break;
    case kScrollIn:
        if (scroll > 0) {
            --scroll;
        }
        // A moves 0.6875 pixels a frame and covers its 152 pixels in 222 frames, two fewer than
        // the scroll's 224. The clamp makes the equality test below reliable.
        a.x = std::max(a.x - 0xB000, Fixed(kAEndX));
        if (scroll == 0 && a.x == Fixed(kAEndX)) {
            SetAnim(kA, 404);
            countdown = 90;
            titleStep = kPose;
        }
        break;
    case kPose:
        // From 90, the animation changes after 30 frames, again after 60, and the call follows
        // after 90.
        --countdown;
        if (countdown == 60) {
            SetAnim(kA, 402);
        } else if (countdown == 30) {
            SetAnim(kA, 405);
        }
        if (countdown <= 0) {
            SetAnim(kA, 509);
            Sound(SE_CALL);
            titleStep = kPoseEnd;
        }
        break;
    case kPoseEnd:
        // Waits for a full cycle of animation 509, then sets off D and E, which move alongside the
        // steps that follow.
        if (a.wrapped) {
            SetAnim(kA, 405);
            dMoving = true;
            eMoving = true;
            titleStep = kSlideIn;
        }
        break;
    case kSlideIn: {
        Sprite& b = sprites[kB];
        // B needs 109 frames for 136 pixels at 1.25 a frame. E needs 160 and D 224, so both are
        // still sliding when this step ends.
        b.x -= 0x14000;
        if (b.x <= Fixed(kBEndX)) {
            b.x = Fixed(kBEndX);
            countdown = 60;
            SetAnim(kA, 450);
            SetAnim(kB, 916);
            Sound(SE_JINGLE);
            jingle = kJingleRunning;
            titleStep = kJinglePause;
        }
        break;
    }
    case kJinglePause:
        if (--countdown <= 0) {
            titleStep = kDropLogo;
        }
        break;
    case kDropLogo: {
        Sprite& w0 = sprites[kW0];
        // From -56 at 1.5 pixels a frame, the sprite lands in the 38th frame and is then set to
        // exactly 0.
        w0.y += 0x18000;
        if (w0.y >= 0) {
            w0.y = 0;
            sparkleStep = 1;
            // A changes animation at the end of its current cycle, not at once; the jingle below
            // likewise ends on B's next cycle.
            aReturnPending = true;
            if (jingle == kJingleRunning) {
                jingle = kJingleEnding;
            }
            titleStep = kZoom;
        }
        break;
    }
    case kZoom:
        // Going from 1024 to 256 in steps of 16 takes 48 frames, during which the sprite grows to
        // full size.
        affine[0] = static_cast<int16_t>(affine[0] - 16);
        affine[3] = static_cast<int16_t>(affine[3] - 16);
        if (affine[0] <= 256) {
            skipAllowed = false;
            titleStep = kShowMenu;
        }
        break;
    // Places everything where the full sequence would have left it. The movement flags and the
    // jingle must be cleared too, or StepSideSequences would restart D's and E's animations and
    // repeat the sound.
    case kSkip:
        scroll = 0;
        a.x = Fixed(kAEndX);
        SetAnim(kA, 402);
        sprites[kB].x = Fixed(kBEndX);
        SetAnim(kB, 860);
        sprites[kD].x = Fixed(kDEndX);
        SetAnim(kD, kDEndAnimation);
        sprites[kE].x = Fixed(kEEndX);
        SetAnim(kE, kEEndAnimation);
        dMoving = false;
        eMoving = false;
        jingle = kJingleOff;
        aReturnPending = false;
        sparkleStep = 9;
        sprites[kW0].y = 0;
        affine = {256, 0, 0, 256};
        skipAllowed = false;
        titleStep = kShowMenu;
        break;
    case kShowMenu:
        HandheldSramOpen(kHandheldSram);
        // No slot bits means no saved game: F is offered alone, centred and selected. Otherwise
        // both entries appear and G is preselected, while F keeps the unselected animation 2 from
        // its set-up.
        if (HandheldSramGetSlotBits() == 0) {
            entryCount = 1;
            selection = 0;
            sprites[kF].x = Fixed(80);
            SetAnim(kF, 3);
            sprites[kCursor].x = Fixed(80);
        } else {
            entryCount = 2;
            selection = 1;
            sprites[kF].x = Fixed(24);
            sprites[kG].x = Fixed(136);
            SetAnim(kG, 6);
            sprites[kCursor].x = Fixed(136);
        }
        countdown = kMenuFrames;
        titleStep = kMenu;
        break;
    case kMenu:
        if (entryCount == 2 && (triggered.left != 0 || triggered.right != 0)) {
            // With two entries, left and right do the same thing, so the cursor also wraps round.
            // F shows 3 when selected and 2 when not; G shows 6 and 5.
            selection ^= 1;
            SetAnim(kF, selection == 0 ? 3 : 2);
            SetAnim(kG, selection == 0 ? 5 : 6);
            sprites[kCursor].x = Fixed(selection == 0 ? 24 : 136);
            // A move restarts the timeout, with a length of its own.
            countdown = kMenuFramesAfterMove;
            Sound(SE_CURSOR_MOVE);
        }
        // This follows the cursor move, so pressing a direction and A in the same frame decides
        // the newly selected entry.
        if (triggered.a != 0 || triggered.start != 0) {
            if (selection == 0) {
                SetAnim(kF, 4);
            } else {
                SetAnim(kG, 7);
            }
            countdown = kDecideFrames;
            Sound(SE_DECIDE);
            titleStep = kDecided;
        } else if (--countdown <= 0) {
            // The result is still 0 here, so a timeout leads back to the logo.
            titleStep = kFadeOut;
        }
        break;
    case kDecided:
        if (--countdown <= 0) {
            result = 1;
            titleStep = kFadeOut;
        }
        break;
    case kFadeOut:
        // The wait step that follows has no case here: RunTitleMenu watches the fade and returns,
        // while the sprites keep animating.
        StartFade(false, false);
        titleStep = kFadeOutWait;
        break;
    default:
        break;
    }
}

// Runs every frame whatever the main step is, which lets these movements overlap several steps.
void Title::Implement::StepSideSequences()
{
    if (dMoving) {
        Sprite& d = sprites[kD];
        d.x -= 0x6000;
        if (d.x <= Fixed(kDEndX)) {
            d.x = Fixed(kDEndX);
            SetAnim(kD, kDEndAnimation);
            dMoving = false;
        }
    }
    if (eMoving) {
        Sprite& e = sprites[kE];
        e.x += 0x8000;
        if (e.x >= Fixed(kEEndX)) {
            e.x = Fixed(kEEndX);
            SetAnim(kE, kEEndAnimation);
            eMoving = false;
        }
    }
    if (sprites[kB].wrapped) {
        if (jingle == kJingleRunning) {
            SoundStartSongMode1(effectPlayer, SE_JINGLE);
        } else if (jingle == kJingleEnding) {
            SetAnim(kB, 860);
            jingle = kJingleOff;
        }
    }
    if (aReturnPending && sprites[kA].wrapped) {
        SetAnim(kA, 402);
        aReturnPending = false;
    }
    StepSparkles();
    if (sprites[kSparkle].wrapped) {
        // The animations run 2403, 2404, 2405 and then 2403 again.
        sparkleAnimation = sparkleAnimation == kLastSparkle ? kFirstSparkle : sparkleAnimation + 1;
        SetAnim(kSparkle, sparkleAnimation);
    }
    RegisterBlock& io = GetIoRegisters();
    for (uint32_t layer = 0; layer < 4; ++layer) {
        // All four layers share one scroll value, so the background moves as a single picture.
        io.Set16(kRegBg0HorizontalOffset + 4 * layer, scroll);
    }
}

void Title::Implement::StepSparkles()
{
    Sprite& h = sprites[kH];
    Sprite& i = sprites[kI];
    auto settle = [&] {
        h.x = Fixed(28);
        h.y = Fixed(148);
        i.x = Fixed(212);
        i.y = Fixed(148);
    };
    auto shine = [&] {
        SetAnim(kH, 1869);
        SetAnim(kI, 1869);
        // Step 5 has no case, so the sequence rests there until the title is set up again.
        sparkleStep = 5;
    };
    switch (sparkleStep) {
    case 1:
        h.y += Fixed(1);
        i.y += Fixed(1);
        h.x -= Fixed(1);
        i.x += Fixed(1);
        if (h.y > Fixed(96)) {
            sparkleStep = 2;
        }
        break;
    case 2:
        h.y += Fixed(1);
        i.y += Fixed(1);
        h.x += Fixed(1);
        i.x -= Fixed(1);
        if (h.y > Fixed(148)) {
            sparkleStep = 3;
        }
        break;
    case 3:
        settle();
        sparkleCountdown = kSparkleWait;
        sparkleStep = 4;
        break;
    case 4:
        if (--sparkleCountdown <= 0) {
            shine();
        }
        break;
    // The skip's way in: it lands and shines in one frame, without the flight or the 30-frame
    // wait.
    case 9:
        settle();
        shine();
        break;
    default:
        break;
    }
}

void Title::Implement::PushSprites()
{
    SpriteList& list = GetSpriteList();
    // The list is rebuilt from nothing every frame, so leaving a sprite out is enough to hide it.
    InitSpriteList(list, 0, 0);
    const bool menu = entryCount != 0;
    for (int id = 0; id < kSpriteCount; ++id) {
        if ((id == kW8 || id == kF || id == kCursor) && !menu) {
            continue;
        }
        if (id == kG && entryCount != 2) {
            continue;
        }
        // Relies on the numeric order of the steps: W1 appears from the zoom onwards. The skip
        // step needs its own test because the sprite is still unscaled in that frame.
        if (id == kW1 && (titleStep < kZoom || titleStep == kSkip)) {
            continue;
        }
        const Sprite& s = sprites[static_cast<std::size_t>(id)];
        if (s.anim.file == nullptr) {
            continue;
        }
        const ObjClasses::FrameRef frame = s.anim.file->GetFrame(s.anim.CurrentFrame());
        if (id == kSparkle) {
            // It has no place of its own: it shines on the two sparkles
            // H and I, wherever they are.
            for (const SpriteId on : {kH, kI}) {
                SpriteList::Placement at;
                // The shift drops the fraction, so sprites move on whole pixels although their
                // positions are finer.
                at.x = static_cast<int16_t>(sprites[on].x >> 16);
                at.y = static_cast<int16_t>(sprites[on].y >> 16);
                SpriteList::AddCells(list, frame.cells, frame.cellCount, at);
            }
            continue;
        }
        SpriteList::Placement at;
        at.x = static_cast<int16_t>(s.x >> 16);
        at.y = static_cast<int16_t>(s.y >> 16);
        if (id == kW1) {
            at.affineIndex = 0;
            at.affineMode = 3;
            for (int k = 0; k < 4; ++k) {
                // The hardware keeps a matrix spread over four consecutive sprite entries, one
                // value in each. Matrix 0 therefore occupies entries 0 to 3, whichever sprites use
                // them.
                list.entries[k].affineParam = affine[static_cast<std::size_t>(k)];
            }
        }
        SpriteList::AddCells(list, frame.cells, frame.cellCount, at);
    }
}

Title::Title() : m_body(std::make_unique<Implement>()) {}
// Defaulted here because deleting the body needs the complete Implement type, which is defined in
// this file.
Title::~Title() = default;

std::unique_ptr<SceneGenerator> Title::Run() { return m_body->Run(); }

int Title::GetScreen() const { return m_body->screen; }
int Title::GetStep() const { return m_body->titleStep; }
int Title::GetMenuEntryCount() const { return m_body->entryCount; }
int Title::GetSelection() const { return m_body->selection; }
// The meaning depends on the step, since one counter serves several of them.
int Title::GetCountdown() const { return m_body->countdown; }
GeneralEnvironment& Title::GetEnvironment() { return *m_body; }
