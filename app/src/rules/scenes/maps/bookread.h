#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/scene/scene.h"
#include "rules/runtime/spriteanim.h"

namespace FARMMAIN {
struct FarmMainData;
struct LetterInfo;
} // namespace FARMMAIN

namespace BOOKREADMAIN {

// The rule layer's reader of books and letters: a list to choose from, or
// one given book, shown as a scrolling column of lines under a title.
class BookRead : public Scene {
public:
    static constexpr int32_t kBookList = 4096;
    static constexpr int32_t kLetterList = 4097;
    static constexpr int32_t kBookListB = 4098;

    class Implement;

    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* data, int32_t request)
            : m_next(std::move(next)), m_data(data), m_request(request)
        {
        }
        std::unique_ptr<Scene> Generate() override;
        int32_t GetRequest() const { return m_request; }

    private:
        std::unique_ptr<SceneGenerator> m_next;
        FARMMAIN::FarmMainData* m_data;
        int32_t m_request;
    };

    // `data` is read only and not owned.
    BookRead(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData* data, int32_t request);
    ~BookRead() override;

    // The next generator, handed over once the reading ends.
    std::unique_ptr<SceneGenerator> Run() override;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
    std::unique_ptr<SceneGenerator> m_next;
};

class BookRead::Implement : public GeneralEnvironment {
public:
    static constexpr int kMaxEntries = 255;
    static constexpr int kSlotCount = 16;
    static constexpr uint32_t kPageBytes = 28 * 2 * 32;
    // A formatted line: a row shows 14 double-byte characters; the rest is
    // room for the names a tag brings in, which stop, terminated, at the
    // end.
    static constexpr std::size_t kLineBytes = 64;
    using Line = std::array<char, kLineBytes>;
    // Positions are 16-bit and the scroll 16.16 in 32 bits: longer books
    // are cut to this many body lines.
    static constexpr int32_t kMaxBodyLines = 2048;
    static constexpr int32_t kRowStep = 0x40000;

    Implement(FARMMAIN::FarmMainData* data, int32_t request);
    ~Implement() override;

    void Run();
    void SetupScreen();
    void BuildList();
    // After a list scroll step; `down` the direction of the step.
    void DrawListRow(bool down);
    void LayoutBook();
    void ScrollBook(int32_t delta);
    bool IsAtMark() const;
    bool IsStopLine(int32_t code) const;
    // Formats `line` (null: empty) into `out`, always terminated.
    void FormatLine(const char* line, Line& out) const;
    void DrawSprites();
    // The row drawing of ScrollBook and the frame loading of Run, kept
    // apart; nothing calls them.
    void DrawBookRow(int32_t line, int32_t slot);
    void LoadCursorGraphics();

    // What the scene shows, for its readers.
    int32_t GetState() const { return m_state; }
    uint16_t GetPosition() const { return m_position; }
    int32_t GetScroll() const { return m_scroll; }
    int32_t GetMaxScroll() const { return m_maxScroll; }
    int16_t GetCursor() const { return m_cursor; }
    int16_t GetTop() const { return m_top; }
    uint16_t GetCount() const { return m_count; }
    uint16_t GetSavedScroll() const { return m_savedScroll; }
    const std::array<int16_t, kMaxEntries>& GetIds() const { return m_ids; }
    int16_t GetChosen() const { return m_chosen; }
    int32_t GetBodyLines() const { return m_bodyLines; }
    const std::vector<int32_t>& GetMarks() const { return m_marks; }
    const std::string& GetSlotText(int slot) const { return m_slotText[static_cast<std::size_t>(slot & 15)]; }
    const std::string& GetTitle() const { return m_title; }
    bool IsCursorShown() const { return m_cursorShown; }
    bool IsListKindLetters() const { return m_letters; }

private:
    // One step of each phase; true when the scene ends.
    bool ListStep();
    bool BookStep();
    bool FadeRunning() const { return m_fade.IsLinked(); }
    void PlaySound(int id);
    void PutRow(const char* line, int32_t slot);
    // Line 0 of an entry's text, or null.
    const char* EntryTitle(int32_t entry) const;
    const char* BodyLine(int32_t index) const;

    FARMMAIN::FarmMainData* m_data;
    SoundPlayerHandle m_sound = nullptr;
    std::array<uint8_t, kPageBytes> m_page{};
    AOBCONV::cObjFile m_arrowFile;
    AOBCONV::cObjFile m_cursorFile;
    SpriteAnim m_upArrow{};
    SpriteAnim m_downArrow{};
    SpriteAnim m_listCursor{};
    HardwareFade::Task m_fade;

    uint16_t m_position = 0;
    uint16_t m_previousRow = 0;
    int32_t m_scroll = 0;
    int32_t m_maxScroll = 0;

    int16_t m_cursor = 0;
    int16_t m_top = 0;
    uint16_t m_count = 0;
    int16_t m_cursorX = 0;
    int16_t m_cursorY = 0;
    uint16_t m_savedScroll = 0;
    std::array<int16_t, kMaxEntries> m_ids{};

    bool m_direct = false;
    bool m_letters = false;
    int32_t m_state = 0;
    bool m_cursorShown = false;

    BookText m_text = nullptr;
    int32_t m_bodyLines = 0;
    std::vector<int32_t> m_marks;
    int16_t m_chosen = 0;

    std::array<std::string, kSlotCount> m_slotText;
    std::string m_title;
};

} // namespace BOOKREADMAIN

namespace FARMMAIN {
// Letter n of the received-letter numbering (record 77 + n of the letter
// table) while 77 + n lies in 0..301; none otherwise.
const LetterInfo* GetLetterInfoByNumber(int32_t n);
} // namespace FARMMAIN
