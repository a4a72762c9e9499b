// Feeds arbitrary group-file images to the message store: the file check,
// every lookup in and around the group, the formatter over every text, and
// the UTF-8 decoder over the raw bytes must stay inside the bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/talk/cmessage.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"

namespace {

// An archive over a block already in memory (not owned), registered with
// the manager; the base class unregisters it.
class BlockArc : public pel::CArc {
public:
    explicit BlockArc(std::vector<uint8_t>& block)
    {
        m_table = block.data();
        m_tableSize = block.size();
        if (!CreateObjects(block.data(), block.size(), true)) {
            m_table = nullptr;
        }
        pel::CArcMng::GetInstance()->AddArc(this);
    }
};

// The store with its groups indexed from the registered archives.
class IndexedStore : public CMessage {
public:
    IndexedStore()
    {
        LoadGroups();
        m_ready = true;
    }
};

volatile std::size_t g_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool made = [] {
        pel::CreateArcMng();
        pel::log::SetCapture([](const char*, const char*) {});
        return true;
    }();
    (void)made;

    const std::vector<uint8_t> file(data, data + size);
    std::vector<MessageTextRef> texts;
    const char* problem = nullptr;
    const bool valid = CMessage::ReadGroup(file, texts, problem);

    pel::tools::ArcBuilder builder;
    builder.AddData(CMessage::GroupFileName(38), 0, file);
    std::vector<uint8_t> block = builder.Build();
    {
        BlockArc arc(block);
        IndexedStore store;
        const int64_t count = valid ? static_cast<int64_t>(texts.size()) : 0;
        for (int64_t i = -2; i < count + 3; ++i) {
            const std::u16string text = store.GetText(static_cast<uint32_t>(38000000 + i));
            g_sink = text.size();
            if (i >= 0 && i < count) {
                g_sink = CMessage::FormatPattern(text, static_cast<int32_t>(i)).size();
                g_sink = CMessage::FormatPattern(text, u"name").size();
                g_sink = CMessage::FormatPattern(text, 1.5 * static_cast<double>(i) - 1e300, (i & 1) != 0).size();
            }
        }
        g_sink = store.IsGroupReady(38);
    }

    const std::string raw(reinterpret_cast<const char*>(data), size);
    const auto wide = Utf8ToUtf16(std::string_view(raw));
    g_sink = wide ? wide->size() : 0;
    g_sink = Utf8ToUtf16(std::string_view(raw), 16) ? 1 : 0;
    return 0;
}
