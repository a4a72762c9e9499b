// Feeds arbitrary message group files to the message markup: every text of
// a file that passes the group check goes through the markup and the ruby
// conversion of a label in a language chosen by the file's first text, with
// the rest of that text as every name of the live record and as a
// substitution, and is then laid out. Every tag must be read inside the
// text, and every range and run must stay inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/device/cdevice.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "storage/arc/carcmng.h"
#include "ui/gamestateview.h"

namespace {

// The store in one language, ready, without any archive.
class FixedStore : public CMessage {
public:
    void Speak(int language) { m_language = language; }
    bool IsReady() override { return true; }
};

std::u16string TextOf(const MessageTextRef& ref)
{
    std::u16string text;
    for (uint32_t i = 0; i < ref.length; ++i) {
        text += static_cast<char16_t>(ref.units[2 * i] | ref.units[2 * i + 1] << 8);
    }
    return text;
}

FixedStore* g_store = nullptr;
FARMMAIN::FarmMainData* g_data = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pel::GetDevice()->Init(nullptr, 64, 64, 1, 28, 45, 0, 2, 0, 3);
    { pel::CBitmapFont first(nullptr, 0, nullptr, 1, 0); }
    pel::CreateArcMng();
    g_store = new FixedStore();
    g_data = new FARMMAIN::FarmMainData();
    static FARMMAIN::LiveGameStateView view;
    SetGameStateView(&view);
    new FARMMAIN::ScopedLiveGame(g_data);
    std::atexit([] { pel::GetDevice()->Release(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::vector<MessageTextRef> texts;
    const char* problem = nullptr;
    if (!CMessage::ReadGroup(std::span<const uint8_t>(data, size), texts, problem)) return 0;
    // The first text: a choice character ("0".."5" name the languages),
    // then the name.
    std::u16string name = texts.empty() ? std::u16string() : TextOf(texts[0]);
    const char16_t choice = name.empty() ? 0 : name[0];
    if (!name.empty()) name.erase(0, 1);
    const int languages[] = {0, 1, 2, 3, 4, 9};
    g_store->Speak(languages[choice % 6]);

    g_data->player.name.Set(name);
    g_data->player.SetName(name);
    g_data->player.fixedCallName = (choice & 0x10) != 0;
    g_data->player.gender = (choice & 0x20) != 0;
    g_data->farm.farmName.Set(name);
    g_data->villagers.childPresent = 1;
    g_data->villagers.child.SetName(name);

    CAdvUILabel label;
    label.Setup(nullptr, "pos_txt_DEF_msg", true, 64, false);
    label.m_markupEnabled = (choice & 0x40) == 0;
    label.SetSubstitution(choice % 10, name);
    for (const MessageTextRef& ref : texts) {
        std::u16string text = TextOf(ref);
        std::vector<MarkupRange> ranges;
        label.ClearMarkupRuns();
        label.ApplyMarkup(text, &ranges);
        label.SetRubyText(text, ranges);
        for (const MarkupRange& r : ranges) {
            if (r.first < 0 || r.first > int(text.size()) || r.last >= int(text.size()) || r.last < r.first - 1) {
                std::abort();
            }
        }
        // With the markup switch off no list is added.
        const auto& lists = label.GetFont()->m_colourRunLists;
        for (const ColourRun& run : lists.empty() ? std::vector<ColourRun>() : lists.back()) {
            if (run.start < 0 || run.end < run.start) std::abort();
        }
        label.SetTextW(text);
        label.Update();
    }
    return 0;
}
