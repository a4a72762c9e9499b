// The process-wide table of event scripts, loaded from the script data file's bytes.
#include "rules/script/scripttable.h"

#include <memory>
#include <vector>

#include "sys/base/log.h"
#include "storage/arc/carcmng.h"
#include "sys/base/bytereader.h"

namespace {

std::vector<Script::ScriptImage>& Table()
{
    static std::vector<Script::ScriptImage> table;
    return table;
}

} // namespace

void ScriptTable::Load(const uint8_t* bytes, std::size_t size)
{
    // Players that still run a script of the old table hold its copy.
    std::vector<Script::ScriptImage>& table = Table();
    table.clear();
    if (bytes == nullptr) {
        pel::log::MissingLine(kFileName, "ScriptTable", "%s not found; no event scripts", kFileName);
        return;
    }
    pel::ByteReader reader(bytes, size);
    int32_t count = 0;
    if (!reader.I32(count)) {
        pel::log::Line("ScriptTable", "%s is too short (%zu bytes); no event scripts", kFileName, size);
        return;
    }
    if (count <= 0) {
        return;
    }
    const uint64_t listEnd = 4 + 4 * static_cast<uint64_t>(count);
    if (listEnd > size) {
        pel::log::Line("ScriptTable", "%s lists %d scripts but holds %zu bytes; no event scripts", kFileName, count,
                       size);
        return;
    }
    auto file = std::make_shared<std::vector<uint8_t>>(bytes, bytes + size);
    table.reserve(static_cast<std::size_t>(count));
    // Image offsets count from byte 4 x count, four bytes before the end of
    // the list. An image past the end of the file is kept as an entry with
    // no bytes, so the numbers of the others stay and starting it fails.
    const uint64_t base = 4 * static_cast<uint64_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        reader.U32(offset); // inside: the list ends before the file does
        const uint64_t start = base + offset;
        table.emplace_back(file, start < size ? static_cast<std::size_t>(start) : size);
    }
}

std::size_t ScriptTable::Count()
{
    return Table().size();
}

Script::ScriptImage ScriptTable::Get(uint32_t n)
{
    const std::vector<Script::ScriptImage>& table = Table();
    return n < table.size() ? table[n] : Script::ScriptImage();
}

void ScriptTable::Load()
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> file = arcs != nullptr ? arcs->FindEntry(kFileName) : std::span<const uint8_t>();
    Load(file.data(), file.size());
}
