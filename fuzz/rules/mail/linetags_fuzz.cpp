// Letter texts are content: any UTF-16 text must give lines, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "rules/state/lettertable.h"
#include "sys/string/messagetext.h"

namespace {

std::u16string g_text;

std::u16string Answer(uint32_t id, void*)
{
    // Titles answer the same text, so a title can hold tags of its own.
    (void)id;
    return g_text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const int32_t perPage = static_cast<int8_t>(data[0]);
    const int32_t id = data[1] % 2 == 0 ? 0 : 100;
    g_text.resize((size - 2) / 2);
    std::memcpy(g_text.data(), data + 2, g_text.size() * sizeof(char16_t));
    SetMessageTextSource(&Answer, nullptr);
    FARMMAIN::MakeLetterText(id);
    FARMMAIN::MakeBookText(id, perPage);
    FARMMAIN::LetterLine line{g_text, FARMMAIN::kAlignLeft};
    FARMMAIN::ApplyLineTags(line);
    return 0;
}
