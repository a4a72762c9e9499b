// The reader of books and letters: the list to choose from and the scrolling column of lines.
#include "rules/scenes/maps/bookread.h"

#include <algorithm>
#include <cstring>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/spritelist.h"
#include "rules/runtime/tiletext.h"
#include "rules/runtime/windowframe.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/lettertable.h"
#include "sys/sound/soundids.h"
#include "sys/string/strconv.h"

namespace BOOKREADMAIN {

namespace {

// Lets the reader pick a book or letter from a list and scroll through its lines. Implement::Run
// alternates between two loops that share m_state: ListStep handles values below 7 and BookStep
// those from 7 up, and crossing that line makes Run lay out the other screen. Both screens draw
// text into a ring of 16 row slots, with entry or line n in slot n + 2 modulo 16, and move by the
// layer's vertical offset. m_scroll is that offset in 16.16 fixed point and m_position its whole
// pixels, so the two have to change together.
constexpr uint32_t kScreenBlockBytes = 0x800;
// This is tile 96 at 32 bytes a tile, the number SetupScreen gives the first tile of slot 0; the
// two must agree.
constexpr uint32_t kSlotPageBase = 3072;
constexpr int kVisibleRows = 8;
constexpr int kTitleChars = 14;
constexpr int kListTitleChars = 9;

uint32_t ScreenBlock(uint32_t block) { return kHandheldVideoBase + block * kScreenBlockBytes; }

void FillBlock(uint32_t block, uint16_t code)
{
    if (uint8_t* p = HandheldPointer(ScreenBlock(block), kScreenBlockBytes)) {
        for (uint32_t i = 0; i < kScreenBlockBytes; i += 2) {
            p[i] = static_cast<uint8_t>(code);
            p[i + 1] = static_cast<uint8_t>(code >> 8);
        }
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes from `p` up to `n`, never past the terminator.
const char* Skip(const char* p, int n)
{
    // Stopping at the terminator keeps a tag cut short at the end of a line from carrying the
    // reader past the string.
    while (n-- > 0 && *p != 0) {
        ++p;
    }
    return p;
}

// Appends to a bounded line; false once it is full.
struct LineWriter {
    BookRead::Implement::Line& out;
    std::size_t at = 0;
    bool Put(char c)
    {
        // The last byte is held back for the terminator, so a full line still ends in zero.
        if (at + 1 >= out.size()) {
            return false;
        }
        out[at++] = c;
        return true;
    }
};

} // namespace

std::unique_ptr<Scene> BookRead::CustomGenerator::Generate()
{
    return std::make_unique<BookRead>(std::move(m_next), m_data, m_request);
}

BookRead::BookRead(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* data, int32_t request)
    : m_body(std::make_unique<Implement>(data, request)), m_next(std::move(next))
{
}

BookRead::~BookRead() = default;

// Blocks until the reader is done, then gives the generator away; m_next is null afterwards.
std::unique_ptr<SceneGenerator> BookRead::Run()
{
    m_body->Run();
    return std::move(m_next);
}

BookRead::Implement::Implement(FARMMAIN::FarmMainData* data, int32_t request)
    : GeneralEnvironment(KeyRepeat{30, 1}), m_data(data), m_fade(&GetIoRegisters())
{
    SoundGetPlayer(&m_sound, 1);
    const HandheldAssetBlock arrows = HandheldSpriteEntry(kSpriteBookArrows);
    const HandheldAssetBlock cursor = HandheldSpriteEntry(kSpriteBookCursor);
    m_arrowFile = AOBCONV::cObjFile(arrows.data, arrows.size);
    m_cursorFile = AOBCONV::cObjFile(cursor.data, cursor.size);
    SpriteAnim::Init(m_upArrow, &m_arrowFile, 0, 256);
    SpriteAnim::Init(m_downArrow, &m_arrowFile, 1, 256);
    SpriteAnim::Init(m_listCursor, &m_cursorFile, 0, 256);
    if (request == kBookList || request == kBookListB) {
        m_letters = false;
    } else if (request == kLetterList) {
        m_letters = true;
    } else {
        // Any other request is itself the id of a text. It opens at once in state 7, and m_direct
        // makes closing it end the view, as no list was built to go back to.
        m_direct = true;
        m_chosen = static_cast<int16_t>(request);
        m_text = GetBookText(request);
        m_state = 7;
    }
}

BookRead::Implement::~Implement() = default;

void BookRead::Implement::PlaySound(int id) { SoundStartSong(m_sound, id); }

void BookRead::Implement::Run()
{
    BeginForcedBlank();
    GetIoRegisters().Set16(kRegBlendControl, 0x3F);
    SetupScreen();
    LoadCursorGraphics();
    for (;;) {
        if (m_state < 7) {
            BeginForcedBlank();
            // The saved scroll was stored when a book was opened, and the cursor and top entry are
            // left untouched, so the list comes back where the reader left it.
            m_position = m_savedScroll;
            m_previousRow = m_savedScroll;
            m_scroll = static_cast<int32_t>(m_savedScroll) << 16;
            BuildList();
            StartSceneFade(m_fade, true);
            bool ended = false;
            while (!ended && m_state < 7) {
                WaitFrame();
                UpdateRepeatKeys();
                ended = ListStep();
                GetIoRegisters().Set16(kRegBg1VerticalOffset, m_position);
                m_cursorX = 12;
                // The cursor's third visible row, for example, lies at 2 x 16 + 40 = 72. While a
                // row scrolls in, m_top has already changed, so the cursor stays on the edge row.
                m_cursorY = static_cast<int16_t>((m_cursor - m_top) * 16 + 40);
                DrawSprites();
            }
            if (ended) {
                return;
            }
        } else {
            BeginForcedBlank();
            LayoutBook();
            StartSceneFade(m_fade, true);
            bool ended = false;
            while (!ended && m_state >= 7) {
                WaitFrame();
                UpdateRepeatKeys();
                ended = BookStep();
                GetIoRegisters().Set16(kRegBg1VerticalOffset, m_position);
                DrawSprites();
            }
            if (ended) {
                return;
            }
        }
    }
}

bool BookRead::Implement::ListStep()
{
    // State 1 waits for the fade-in, 2 takes keys, 3 and 4 scroll one row up or down, 5 starts the
    // fade-out and 6 waits for it. Any other value is the first step after the list is built.
    switch (m_state) {
    case 1:
        if (!FadeRunning()) {
            m_state = 2;
        }
        return false;
    case 2: {
        const KeySet repeated = GetRepeatedKeys();
        const KeySet triggered = GetTriggeredKeys();
        if (repeated.up != 0) {
            PlaySound(SE_CURSOR_MOVE);
            m_cursor = static_cast<int16_t>(std::max(m_cursor - 1, 0));
            if (m_cursor < m_top) {
                --m_top;
                m_previousRow = static_cast<uint16_t>(m_position & ~15);
                m_state = 3;
            }
        } else if (repeated.down != 0) {
            PlaySound(SE_CURSOR_MOVE);
            // An empty list keeps its cursor on the first row.
            const int last = std::max(static_cast<int>(m_count) - 1, 0);
            m_cursor = static_cast<int16_t>(m_cursor < last ? m_cursor + 1 : last);
            // With the top at 0, moving to entry 8 passes the eight visible rows (0 to 7), so the
            // top becomes 1 and state 4 scrolls the row in.
            if (m_cursor - m_top > kVisibleRows - 1) {
                ++m_top;
                m_previousRow = static_cast<uint16_t>(m_position & ~15);
                m_state = 4;
            }
        } else if (triggered.a != 0) {
            // Nothing to open on an empty list.
            if (m_count != 0) {
                PlaySound(SE_DECIDE);
                m_savedScroll = m_position;
                m_chosen = m_ids[static_cast<std::size_t>(m_cursor)];
                m_text = GetBookText(m_chosen);
                m_state = 5;
            }
        } else if (triggered.b != 0) {
            PlaySound(SE_CANCEL);
            // A negative choice tells state 6 to end the view instead of opening a book.
            m_chosen = -1;
            m_state = 5;
        }
        return false;
    }
    case 3:
    case 4: {
        const bool down = m_state == 4;
        m_scroll = down ? std::min(m_scroll + kRowStep, m_maxScroll) : std::max(m_scroll - kRowStep, 0);
        m_position = static_cast<uint16_t>(m_scroll >> 16);
        // Keys are read again once the position is on a multiple of 16, so kRowStep has to land
        // there exactly. This also keeps m_position equal to 16 x m_top in state 2, which
        // BuildList relies on after a book is closed.
        if ((m_position & 15) == 0) {
            DrawListRow(down);
            m_state = 2;
        }
        return false;
    }
    case 5:
        StartSceneFade(m_fade, false);
        m_state = 6;
        return false;
    case 6:
        if (!FadeRunning()) {
            if (m_chosen < 0) {
                return true;
            }
            // Reaching 7 ends the list loop in Run, which then lays out the chosen text.
            m_state = 7;
        }
        return false;
    default:
        m_cursorShown = true;
        m_state = 1;
        return false;
    }
}

bool BookRead::Implement::BookStep()
{
    const int32_t topLine = m_position / 16;
    // State 8 waits for the fade-in, 9 takes keys, 10 and 11 run to the previous or next mark, 12
    // waits for the keys to be let go, 13 starts the fade-out and 14 waits for it. State 7 falls
    // to the default.
    switch (m_state) {
    case 8:
        if (!FadeRunning()) {
            m_state = 9;
        }
        return false;
    case 9: {
        const KeySet triggered = GetTriggeredKeys();
        const KeySet held = GetHeldKeys();
        if (triggered.a != 0 || triggered.b != 0) {
            PlaySound(SE_CANCEL);
            m_state = 13;
        } else if ((held.up != 0) != (held.down != 0)) {
            // Without L, or in a text without marks, the page scrolls freely, twice as fast with R
            // held. With L, a jump needs a fresh press of one of the keys.
            if (held.l == 0 || m_marks.empty()) {
                const int32_t step = held.r != 0 ? 2 * kRowStep : kRowStep;
                ScrollBook(held.down != 0 ? step : -step);
            } else if (triggered.up != 0 || triggered.down != 0 || triggered.l != 0) {
                if (held.down != 0) {
                    if (topLine < m_marks.back()) {
                        m_state = 11;
                    }
                } else {
                    const int32_t off = (m_scroll & 0xFFFFF) != 0 ? 1 : 0;
                    if (m_marks.front() < topLine + off) {
                        m_state = 10;
                    }
                }
            }
        }
        return false;
    }
    case 10: {
        const int32_t row = (m_scroll >> 20) << 20;
        // Partway through a line this goes to its start, otherwise one full line back: from 88
        // pixels to 80, then to 64.
        ScrollBook(row == m_scroll ? -(16 << 16) : row - m_scroll);
        if (m_scroll == 0 || IsAtMark()) {
            m_state = 12;
        }
        return false;
    }
    case 11: {
        const int32_t next = ((m_scroll >> 20) + 1) << 20;
        ScrollBook(next - m_scroll);
        // Marks on the last lines can lie beyond the furthest scroll, so the end of the text has
        // to stop the run as well.
        if (m_scroll == m_maxScroll || IsAtMark()) {
            m_state = 12;
        }
        return false;
    }
    case 12: {
        const KeySet held = GetHeldKeys();
        // Holding the keys gives one jump; the next needs L, or both directions, to be released
        // first.
        if (!((held.up != 0 || held.down != 0) && held.l != 0)) {
            m_state = 9;
        }
        return false;
    }
    case 13:
        StartSceneFade(m_fade, false);
        m_state = 14;
        return false;
    case 14:
        if (!FadeRunning()) {
            if (m_direct) {
                return true;
            }
            m_state = 0;
        }
        return false;
    default:
        // The position still holds the list's scroll. It is cleared before Run writes the offset
        // register for the book, since LayoutBook filled the slots for position 0.
        m_position = 0;
        m_previousRow = 0;
        m_scroll = 0;
        m_cursorShown = false;
        m_state = 8;
        return false;
    }
}

const char* BookRead::Implement::EntryTitle(int32_t entry) const
{
    // A null title makes PutRow draw an empty row, which fills the slots before the first and
    // after the last entry.
    if (entry < 0 || entry >= m_count) {
        return nullptr;
    }
    const BookText text = GetBookText(m_ids[static_cast<std::size_t>(entry)]);
    return text != nullptr ? text[0] : nullptr;
}

const char* BookRead::Implement::BodyLine(int32_t index) const
{
    if (m_text == nullptr || index < 0 || index >= m_bodyLines) {
        return nullptr;
    }
    return m_text[index + 1];
}

void BookRead::Implement::PutRow(const char* line, int32_t slot)
{
    m_page.fill(0);
    Line formatted{};
    FormatLine(line, formatted);
    const TilePage page{28, 2};
    TileText::WriteString(page, m_page.data(), 0, 0, formatted.data(), 0, 1);
    // The slots repeat every 16 rows, so row 17 reuses slot 1. The map is 256 pixels high and
    // wraps at the same point.
    const uint32_t s = static_cast<uint32_t>(slot) & 15;
    DmaCopyFrom(m_page.data(), kHandheldVideoBase + kSlotPageBase + kPageBytes * s, kPageBytes);
    m_slotText[s] = formatted.data();
}

void BookRead::Implement::BuildList()
{
    m_count = 0;
    auto add = [this](int16_t id) {
        // Ids beyond the capacity are dropped silently. The order of the calls is the order on
        // screen.
        if (m_count < kMaxEntries) {
            m_ids[m_count++] = id;
        }
    };
    // Without a game-state record the list stays empty.
    if (m_data != nullptr) {
        FARMMAIN::HouseState& house = m_data->farm.house;
        if (m_letters) {
            for (int32_t id = FARMMAIN::kFirstMailId; id <= FARMMAIN::kLastMailId; ++id) {
                if (house.GetMailFlags().IsSet(id)) {
                    add(static_cast<int16_t>(id));
                }
            }
        } else {
            for (int16_t id : {2, 189, 3, 4, 5, 6, 7, 8}) {
                add(id);
            }
            if (house.GetVar32Flag() != 0) add(74);
            if (house.GetRefrigerator() != nullptr) add(75);
            if (house.GetShelf() != nullptr) add(76);
            if (house.HasKitchen()) add(12);
            if (house.GetVar24Flag() != 0) add(73);
            if (house.GetRecordShelf() != nullptr) add(72);
        }
    }
    // Nine entries give (9 - 8) x 16 = 16 pixels of scroll; eight or fewer don't scroll.
    m_maxScroll = m_count < 9 ? 0 : ((m_count - kVisibleRows) * 16) << 16;
    // The eleven rows are two above the top entry, the eight visible ones and one below. With
    // m_top at 3 and the position at 48, the first pass puts entry 1 in slot 3, keeping the
    // distance of two.
    for (int32_t i = 0; i <= 10; ++i) {
        PutRow(EntryTitle(m_top + i - 2), i + m_position / 16);
    }
    const std::u16string title = m_letters ? u"手紙一覧" : u"本一覧　";
    m_title = pel::WideToCp932(title.substr(0, kListTitleChars));
    GetIoRegisters().Set16(kRegDisplayControl, 0x1E40);
}

void BookRead::Implement::DrawListRow(bool down)
{
    // The row drawn lies just outside the visible eight, ready for the next scroll: at position 16
    // entries 1 to 8 are visible and entry 9 is drawn; going up to position 80, it is entry 3.
    const int32_t entry = down ? m_position / 16 + 8 : m_position / 16 - 2;
    if (entry < 0 || entry >= m_count) {
        m_page.fill(0);
        return;
    }
    PutRow(EntryTitle(entry), entry + 2);
}

bool BookRead::Implement::IsStopLine(int32_t code) const
{
    // The last digit is a threshold and the rest selects a script variable. Code 123 gives k = 12
    // and b = 3, so the text stops there while variable 861 is 3 or less. Codes from 370 up stop
    // it regardless.
    const int32_t k = code / 10;
    const int32_t b = code % 10;
    uint32_t var = 0;
    if (k >= 0 && k <= 31) {
        var = 849 + static_cast<uint32_t>(k);
    } else if (k == 32) {
        var = 848;
    } else if (k >= 33 && k <= 35) {
        var = 881 + static_cast<uint32_t>(k - 33);
    } else if (k == 36) {
        var = 847;
    } else {
        return true;
    }
    return FARMMAIN::GetScriptVar(var) <= b;
}

void BookRead::Implement::LayoutBook()
{
    int32_t lines = 0;
    if (m_text != nullptr) {
        while (lines <= kMaxBodyLines && m_text[lines] != nullptr) {
            const char* line = m_text[lines];
            // The title is counted here too. Up to three digits after the bracket form the code,
            // and a line whose condition holds is hidden together with everything after it.
            if (line[0] == '<' && IsDigit(line[1])) {
                int32_t code = 0;
                for (int i = 1; i <= 3 && IsDigit(line[i]); ++i) {
                    code = code * 10 + (line[i] - '0');
                }
                if (IsStopLine(code)) {
                    break;
                }
            }
            ++lines;
        }
    }
    // Subtracts the title. A text that is missing or stops at its title would give -1, hence the
    // lower bound of 0.
    m_bodyLines = std::max(lines - 1, 0);
    // Twenty body lines give 12 x 16 = 192 pixels of scroll, which leaves the last eight in view.
    m_maxScroll = m_bodyLines > kVisibleRows ? ((m_bodyLines - kVisibleRows) * 16) << 16 : 0;
    m_marks.clear();
    for (int32_t i = 0; i < m_bodyLines; ++i) {
        const char* line = BodyLine(i);
        if (line[0] == 0 && line[1] == '0') {
            m_marks.push_back(i);
        }
    }
    // The first two slots lie under the title bar at position 0, so they are blanked to remove
    // rows left by the list.
    PutRow(nullptr, 0);
    PutRow(nullptr, 1);
    // Eight visible lines and one below them, so the first scroll step already has text to show.
    for (int32_t i = 0; i <= 8; ++i) {
        PutRow(BodyLine(i), i + 2);
    }
    Line title{};
    FormatLine(m_text != nullptr ? m_text[0] : nullptr, title);
    m_title.clear();
    // The limit counts characters, not bytes: a byte of 0x80 or more takes the next one with it,
    // so a pair isn't split. A lone one at the end counts as a single byte.
    for (int i = 0, chars = 0; title[static_cast<std::size_t>(i)] != 0 && chars < kTitleChars; ++chars) {
        const int width = (static_cast<uint8_t>(title[static_cast<std::size_t>(i)]) >= 0x80 && title[i + 1] != 0) ? 2 : 1;
        m_title.append(title.data() + i, static_cast<std::size_t>(width));
        i += width;
    }
    GetIoRegisters().Set16(kRegDisplayControl, 0x1E40);
}

void BookRead::Implement::DrawBookRow(int32_t line, int32_t slot) { PutRow(BodyLine(line), slot); }

void BookRead::Implement::ScrollBook(int32_t delta)
{
    m_previousRow = static_cast<uint16_t>(m_position & ~15);
    m_scroll = std::clamp(m_scroll + delta, 0, m_maxScroll);
    m_position = static_cast<uint16_t>(m_scroll >> 16);
    // A new line is needed when the top row changes. One line is drawn per call, so a delta must
    // not exceed 16 pixels or rows would be skipped.
    if ((m_position & ~15) == m_previousRow) {
        return;
    }
    const int32_t top = m_position / 16;
    if (delta > 0) {
        const int32_t line = top + 8;
        if (line < m_bodyLines) {
            DrawBookRow(line, (top + 10) % 16);
        }
    } else {
        const int32_t line = top - 2;
        if (line >= 0 && line < m_bodyLines) {
            DrawBookRow(line, top % 16);
        }
    }
}

bool BookRead::Implement::IsAtMark() const
{
    // The binary search needs rising marks, which LayoutBook provides by adding them in line
    // order. A view partway through a marked line also counts as at the mark.
    return std::binary_search(m_marks.begin(), m_marks.end(), static_cast<int32_t>(m_position / 16));
}

void BookRead::Implement::FormatLine(const char* line, Line& out) const
{
    out.fill(0);
    if (line == nullptr) {
        return;
    }
    LineWriter w{out};
    auto putName = [&w](const std::u16string& name, std::size_t limit) {
        // The low byte of each unit is written without conversion, unlike the stored names further
        // down, which go through WideToCp932.
        for (std::size_t i = 0; i < name.size() && i < limit && name[i] != 0; ++i) {
            if (!w.Put(static_cast<char>(name[i] & 0xFF))) {
                return;
            }
        }
    };
    const char* p = line;
    // A step takes one tag or two bytes, so plain text yields at most 28 bytes, the 28 columns of
    // a row at one tile a byte.
    for (int step = 0; step < 14 && *p != 0; ++step) {
        if (p[0] == '<') {
            const char tag = p[1];
            if (IsDigit(tag)) {
                // A condition such as <123> prints nothing; LayoutBook has already acted on it.
                // The skip is a fixed five bytes, so shorter codes need padding to that length.
                p = Skip(p, 5);
            } else if (tag == 'p' || tag == 'f') {
                if (m_data != nullptr) {
                    putName(tag == 'p' ? m_data->player.name.Get() : m_data->farm.farmName.Get(), 65);
                }
                p = Skip(p, 3);
            } else if (tag == 'c') {
                const char which = p[2];
                // An unknown third letter writes nothing, but its four bytes are still skipped.
                const int index = which == 'f' ? 0 : which == 'p' ? 1 : which == 's' ? 2 : -1;
                if (index >= 0 && m_data != nullptr) {
                    const std::string text = pel::WideToCp932(m_data->storedNames[static_cast<std::size_t>(index)].Get());
                    for (std::size_t i = 0; i < text.size() && i < 17; ++i) {
                        if (!w.Put(text[i])) {
                            break;
                        }
                    }
                }
                p = Skip(p, 4);
            } else {
                // An unknown tag ends what can be read of the line.
                break;
            }
        } else {
            // Bytes are copied in pairs so that a two-byte character stays together. A tag is
            // therefore recognised just at the start of a pair: in "a<p>" the bracket is copied as
            // text along with the a.
            w.Put(p[0]);
            if (p[1] != 0) {
                w.Put(p[1]);
            }
            p = Skip(p, 2);
        }
    }
    out[std::min(w.at, out.size() - 1)] = 0;
}

void BookRead::Implement::DrawSprites()
{
    SpriteList& list = GetSpriteList();
    InitSpriteList(list, 0, 0);
    // Drawing begins at entry 14, so the entries before it stay as InitSpriteList left them.
    list.nextSprite = 14;
    auto draw = [&list](SpriteAnim& anim, int16_t x, int16_t y) {
        // The step happens while drawing, so a hidden arrow or cursor pauses its animation.
        SpriteAnim::Step(anim);
        if (anim.file == nullptr) {
            return;
        }
        const ObjClasses::FrameRef frame = anim.file->GetFrame(anim.CurrentFrame());
        SpriteList::Placement at;
        at.x = x;
        at.y = y;
        SpriteList::AddCells(list, frame.cells, frame.cellCount, at);
    };
    if (m_scroll > 0) {
        draw(m_upArrow, 232, 26);
    }
    if (m_scroll < m_maxScroll) {
        draw(m_downArrow, 232, 152);
    }
    if (m_cursorShown) {
        draw(m_listCursor, m_cursorX, m_cursorY);
    }
}

void BookRead::Implement::SetupScreen()
{
    RegisterBlock& r = GetIoRegisters();
    for (uint32_t layer = 0; layer < 4; ++layer) {
        r.Set16(kRegBg0HorizontalOffset + 4 * layer, 0);
        r.Set16(kRegBg0VerticalOffset + 4 * layer, 0);
    }
    FillBlock(28, 0xFFFF);
    FillBlock(29, 0xFFFF);
    FillBlock(30, 0xFFFF);
    // The upper byte is the map block and the low two bits the priority. Block 29 with the title
    // frame lies in front, block 30 with the text behind it and block 28 at the back, so rows
    // scrolling up disappear behind the frame.
    r.Set16(kRegBg0Control + 6, 0x1C43);
    r.Set16(kRegBg0Control + 4, 0x1D41);
    r.Set16(kRegBg0Control + 2, 0x1E42);
    const HandheldAssetBlock frame = GetHandheldAsset(kAssetWindowFrameTiles);
    DmaCopyFrom(frame.data, kHandheldVideoBase, std::min<uint32_t>(frame.size, 288));
    FillBlock(28, 3);
    if (uint8_t* p = HandheldPointer(ScreenBlock(29), kScreenBlockBytes)) {
        DrawWindowFrame(reinterpret_cast<uint16_t*>(p), 0, 0, 32, 3, 0, 0);
    }
    const HandheldAssetBlock palette = GetHandheldAsset(kAssetWindowPalette);
    DmaCopyFrom(palette.data, kHandheldPaletteBase, std::min<uint32_t>(palette.size, 32));
    const uint16_t colours[3] = {0x03E0, 0x0000, 0x4218};
    // Colours 32 to 34 are the first three of palette bank 2, the bank given to the text rows
    // below.
    for (uint32_t i = 0; i < 3; ++i) {
        HandheldWrite16(kHandheldPaletteBase + 2 * (32 + i), colours[i]);
    }
    if (uint8_t* p = HandheldPointer(ScreenBlock(30), kScreenBlockBytes)) {
        uint16_t* map = reinterpret_cast<uint16_t*>(p);
        for (int32_t k = 0; k < kSlotCount; ++k) {
            // Slot k covers map rows 2k and 2k + 1 from column 1, with 56 tiles of its own: slot 1
            // starts at tile 152. The map stays fixed; PutRow replaces the tiles.
            TileMap::FillSequential(map + 2 * k * 32 + 1, static_cast<uint16_t>(96 + 56 * k), 28, 2, 2, 32);
        }
    }
}

void BookRead::Implement::LoadCursorGraphics()
{
    for (SpriteAnim* anim : {&m_upArrow, &m_downArrow, &m_listCursor}) {
        const ObjClasses::FrameRef frame = anim->file->GetFrame(anim->CurrentFrame());
        if (frame.tiles != nullptr && frame.tileBytes != 0) {
            DmaCopyFrom(frame.tiles, kHandheldSpriteTileBase, std::min<uint32_t>(frame.tileBytes, 0x400));
        }
    }
}

} // namespace BOOKREADMAIN

namespace FARMMAIN {

const LetterInfo* GetLetterInfoByNumber(int32_t n)
{
    // The sum is made in 64 bits so that a large n can't overflow. A negative n is accepted as
    // long as the id stays at 0 or above.
    const int64_t id = int64_t{kFirstMailId} + n;
    if (id < 0 || id > kLastMailId) {
        return nullptr;
    }
    return GetLetterInfo(static_cast<int32_t>(id));
}

} // namespace FARMMAIN
