// The opening story: its pages, fades, name replacer and spoken lines.
#include "rules/scenes/start/openingdemo.h"

#include <algorithm>
#include <cstring>

#include "game/talk/cmessage.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handheldassets.h"
#include "rules/scenes/start/startscreen.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

namespace {

// Plays a story of numbered pages, each faded in, accompanied by spoken lines or a timed pause,
// and faded out. Implement::Run keeps two state machines going each frame: phase drives pages and
// fades, status drives the message window in StepMessages. They meet when phase 5 sets status to 0
// to request a page's lines and phase 6 waits for status 2, meaning all of them are done.
// PreparePage changes the picture between two fades, and the outer class finally hands on the next
// scene's generator.
constexpr uint16_t kDisplayPictures = 0x1C40;
constexpr uint16_t kDisplayText = 0x1240;
constexpr uint16_t kDisplaySprites = 0x1040;
constexpr uint16_t kSpeed = 0x100;

std::string DemoText(uint32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store ? pel::WideToCp932(store->GetText(id)) : std::string();
}

std::string PlayerNameBytes(FARMMAIN::FarmMainData* data)
{
    return data ? pel::WideToCp932(data->player.name.Get()) : std::string();
}

} // namespace

// Each entry holds the speaker's message, the line's message and the index of the entry that
// follows. Chains need not be contiguous: page 2 runs through 5, 6, 7, 9, 10 and 11. Entries with
// speaker 0 are empty and HasStep rejects them.
const std::array<OpeningDemo::MessageStep, 26> OpeningDemo::kSteps = {{
    {32000000, 32000005, 1},
    {32000001, 32000006, 2},
    {32000000, 32000007, 3},
    {32000001, 32000008, kNoStep},
    {32000002, 32000009, kNoStep},
    {32000000, 32000010, 6},
    {32000001, 32000011, 7},
    {32000002, 32000012, 9},
    {0, 0, kNoStep},
    {32000001, 32000013, 10},
    {32000002, 32000014, 11},
    {32000000, 32000015, kNoStep},
    {0, 0, kNoStep},
    {0, 0, kNoStep},
    {32000003, 32000016, 15},
    {32000000, 32000017, kNoStep},
    {32000004, 32000018, 17},
    {32000004, 32000019, 18},
    {32000004, 32000020, kNoStep},
    {32000002, 32000021, 20},
    {32000002, 32000022, 21},
    {32000002, 32000023, kNoStep},
    {32000004, 32000024, 23},
    {32000004, 32000025, 24},
    {32000002, 32000026, kNoStep},
    {32000002, 32000027, kNoStep},
}};

// Indexed by page. Pages 3 to 8 have no lines and are held for a fixed time instead.
const std::array<int16_t, OpeningDemo::kPages> OpeningDemo::kFirstSteps = {
    0, 4, 5, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, 14, 16, 19, 22, 25};

ReplaceResult OpeningDemo::Implement::Replacer_t::Replace(int32_t code)
{
    ReplaceResult result;
    // Code 255 in a line stands for the player's name; for any other code the result goes back as
    // constructed.
    if (code == 255) {
        result.handled = true;
        result.text.Assign(pel::Cp932ToWide(m_name));
    }
    return result;
}

OpeningDemo::Implement::Implement(FARMMAIN::FarmMainData* record)
    : GeneralEnvironment(KeyRepeat{30, 1}), data(record), fade(&GetIoRegisters()), replacer(PlayerNameBytes(record))
{
    MessageWindow::Create(window, 0, 31, 15, MessageWindow::kPlain, nullptr, nullptr);
    MessageWindow::DisableSounds(window, 11);
    SoundGetPlayer(&windowSound, 1);
    SoundGetPlayer(&songPlayer, 0);
    SoundGetPlayer(&soundPlayer, 2);
    page = 0;
    step = 0;
    status = 2;
}

OpeningDemo::Implement::~Implement()
{
    MessageWindow::Destroy(window);
}

bool OpeningDemo::Implement::HasStep(int s)
{
    // The range is tested before the table is read, so an index outside it is harmless and counts
    // as no step.
    return s >= 0 && s < static_cast<int>(kSteps.size()) && kSteps[static_cast<std::size_t>(s)].speaker != 0;
}

void OpeningDemo::Implement::StartFade(bool in, int32_t mode, bool mosaic)
{
    if (in) {
        HardwareFade::StartFadeIn(fade.GetState(), HardwareFade::kSceneSpeed, mode, mosaic);
    } else {
        HardwareFade::StartFadeOut(fade.GetState(), HardwareFade::kSceneSpeed, mode, mosaic);
    }
    GetTaskList().Add(&fade);
}

void OpeningDemo::Implement::SetUp()
{
    BeginForcedBlank();
    RegisterBlock& r = GetIoRegisters();
    r.Set16(kRegBlendControl, 0x3F);
    TransferQueue& queue = GetTransferQueue();
    queue.PushFill(0, StartScreen::BgTileAddress(kFillTile), StartScreen::kTileBytes);
    for (const uint32_t block : kLayerMapBlocks) {
        queue.PushFill(kMapFill, StartScreen::MapAddress(block), StartScreen::kMapBytes);
    }
    const HandheldAssetBlock tiles = HandheldResourceTable(kTilesResource);
    queue.PushHostCopy(tiles.data, StartScreen::BgTileAddress(0), tiles.size);
    const HandheldAssetBlock palettes = HandheldResourceTable(kPalettesResource);
    queue.PushHostCopy(palettes.data, StartScreen::BgColourAddress(0, 0),
                       std::min(palettes.size, kPaletteRequestBytes));
    HandheldWrite16(StartScreen::BgColourAddress(0, 0), kWhite);
    r.Set16(kRegDisplayControl, static_cast<uint16_t>(kDisplayPictures | kDisplayControlForcedBlank));
    r.Set16(kRegBg0Control + 2 * 1, 0x1C41);
    r.Set16(kRegBg0Control + 2 * 2, 0x1D42);
    r.Set16(kRegBg0Control + 2 * 3, 0x1E43);
    for (uint32_t layer = 2; layer <= 3; ++layer) {
        r.Set16(kRegBg0HorizontalOffset + 4 * layer, 0);
        r.Set16(kRegBg0VerticalOffset + 4 * layer, 0);
    }
    // The resources are placeholders shorter than a map: take what they
    // hold and leave the rest blank.
    for (uint32_t i = 0; i < kPictures; ++i) {
        const HandheldAssetBlock block = HandheldResourceTable(kFirstPictureResource + i);
        // Clearing first leaves zeros behind a short resource, or a whole empty picture when there
        // is no data.
        pictures[i].fill(0);
        if (block.data) {
            std::memcpy(pictures[i].data(), block.data, std::min(block.size, kPictureBytes));
        }
    }
    SoundStartSong(songPlayer, kSong);
    StartScreen::EndForcedBlank(*this);
    StartFade(true, HardwareFade::kModeWhite, false);
    // Page 0 enters the loop at the wait for its fade; PreparePage is not called for it.
    phase = 4;
}

void OpeningDemo::Implement::ShowPictures(int first)
{
    // Pictures come in pairs, the first for the back map and the one after it for the front map,
    // so first + 1 must be a valid index too.
    TransferQueue& queue = GetTransferQueue();
    queue.PushHostCopy(pictures[static_cast<std::size_t>(first)].data(),
                       StartScreen::MapAddress(kBackPictureBlock), kPictureBytes);
    queue.PushHostCopy(pictures[static_cast<std::size_t>(first + 1)].data(),
                       StartScreen::MapAddress(kFrontPictureBlock), kPictureBytes);
    GetIoRegisters().Set16(kRegDisplayControl, kDisplayPictures);
}

void OpeningDemo::Implement::PreparePage()
{
    RegisterBlock& r = GetIoRegisters();
    // Called only after a fade out has ended, so the change of picture is not seen. The phase
    // chosen here picks the fade in: 1 from black, 3 from white, 2 a pause and then white.
    switch (page) {
    case 1:
        ShowPictures(0);
        phase = 1;
        break;
    case 2:
    case 13:
        r.Set16(kRegDisplayControl, kDisplayText);
        phase = 1;
        break;
    case 9:
        r.Set16(kRegDisplayControl, kDisplaySprites);
        phase = 3;
        break;
    case 10:
        ShowPictures(14);
        phase = 3;
        break;
    case 11:
        ShowPictures(16);
        timer = 120;
        phase = 2;
        break;
    case 12:
        ShowPictures(18);
        phase = 1;
        break;
    default: // 3 to 8
        // Page 3 shows pictures 2 and 3, page 8 pictures 12 and 13; page 10 goes on from 14.
        ShowPictures(2 * page - 4);
        phase = 1;
        break;
    }
}

void OpeningDemo::Implement::Run()
{
    SetUp();
    for (;;) {
        StartScreen::EndFrame(*this);
        UpdateRepeatKeys();
        switch (phase) {
        case 1:
            StartFade(true, HardwareFade::kModeBlack, false);
            phase = 4;
            break;
        case 2:
            // The count is lowered before the test, so a timer of 120 lasts 121 passes and a timer
            // of 0 ends on the next one.
            if (--timer < 0) phase = 3;
            break;
        case 3:
            StartFade(true, HardwareFade::kModeWhite, false);
            phase = 4;
            break;
        case 4:
            if (!fade.IsLinked()) {
                // These three pages stand for a while before their first line; the others go on at
                // once.
                timer = page == 1 || page == 11 || page == 12 ? 60 : 0;
                phase = 5;
            }
            break;
        case 5:
            if (--timer < 0) {
                const int16_t first = kFirstSteps[static_cast<std::size_t>(page)];
                if (first != kNoStep) {
                    status = 0;
                    step = first;
                    phase = 6;
                } else {
                    status = 2;
                    timer = 180;
                    phase = 7;
                }
            }
            break;
        case 6:
            if (status == 2) phase = 8;
            break;
        case 7:
            if (--timer < 0) phase = 8;
            break;
        case 8:
            ++page;
            if (page < kPages) {
                // Must agree with PreparePage: pages 9, 10 and 11 also fade in from white, so a
                // mismatch would jump between black and white at the change. The number tested is
                // already that of the coming page.
                const bool white = page == 9 || page == 10 || page == 11;
                StartFade(false, white ? HardwareFade::kModeWhite : HardwareFade::kModeBlack, false);
                phase = 9;
            } else {
                StartFade(false, HardwareFade::kModeWhite, true);
                phase = 10;
            }
            break;
        case 9:
            if (!fade.IsLinked()) PreparePage();
            break;
        default:
            if (!fade.IsLinked()) return;
            break;
        }
        // Runs after the phase step, so a request made in phase 5 is taken up in the same frame.
        StepMessages();
    }
}

void OpeningDemo::Implement::StepMessages()
{
    GeneralEnvironment::Hardware& h = GetHardware();
    const int32_t state =
        MessageWindow::Update(window, h.keys, h.sprites, &h.registers, &h.tasks, &GetVSyncTaskList(), windowSound);
    if (state == MessageWindow::kClosed) {
        // Status 0 asks for a line, 3 waits for the window to open, 5 shows the last line and 6
        // one with a successor. On closing, 6 returns to 0 and the next line opens the window
        // anew, while 1 becomes 2 and ends the page's talk.
        if (status == 0) {
            MessageWindow::HideName(window);
            MessageWindow::Open(window);
            status = 3;
        } else if (status == 6) {
            status = 0;
        } else {
            status = 2;
        }
    } else if (state == MessageWindow::kOpen) {
        if (status == 3) {
            status = 5;
            if (HasStep(step)) {
                const MessageStep& s = kSteps[static_cast<std::size_t>(step)];
                // Both texts are kept in members, so the pointers passed below stay valid in later
                // frames while the line is on screen.
                speaker = DemoText(s.speaker);
                line = DemoText(s.line);
                MessageWindow::SetName(window, speaker.c_str());
                MessageWindow::PrintReplaced(window, line.c_str(), kSpeed, &replacer);
                if (HasStep(s.next)) {
                    // From here step already names the coming line, although the present one is
                    // still showing.
                    step = s.next;
                    status = 6;
                }
            }
        } else if (status == 5) {
            MessageWindow::Close(window);
            status = 1;
        } else if (status == 6) {
            // Status stays 6 while the window closes, which tells the closed branch that another
            // line is due.
            MessageWindow::Close(window);
        }
    }
}

std::unique_ptr<Scene> OpeningDemo::CustomGenerator::Generate()
{
    // Gives up the stored generator, so only the first scene made here receives it.
    return std::make_unique<OpeningDemo>(std::move(m_next), m_data);
}

OpeningDemo::OpeningDemo(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* data)
    : m_next(std::move(next)), m_body(std::make_unique<Implement>(data))
{
}

OpeningDemo::~OpeningDemo()
{
    // Fixes the order of destruction: the next generator goes before the body, whatever order the
    // members are declared in.
    m_next.reset();
    m_body.reset();
}

std::unique_ptr<SceneGenerator> OpeningDemo::Run()
{
    m_body->Run();
    // Ownership passes to the caller and m_next is null afterwards, so the generator is handed out
    // once.
    return std::move(m_next);
}
