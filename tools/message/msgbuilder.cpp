/*
 * Lays out message group files and packs them into one archive. BuildGroupFile computes the offset
 * table and encodes the texts, then leaves the joining to BuildRawGroupFile, which checks nothing.
 */
#include "message/msgbuilder.h"

#include "disc/arcbuilder.h"
#include "game/talk/cmessage.h"

namespace pel::tools {

namespace {

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

} // namespace

std::vector<uint8_t> BuildGroupFile(const std::vector<std::u16string>& texts)
{
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> body;
    // Offsets count from the start of the file, so the first text begins right after the table.
    // With "Hi" and a second text the table takes 8 bytes, "Hi" sits at 8 and fills 6, and the
    // second text starts at 14.
    uint32_t at = static_cast<uint32_t>(4 * texts.size());
    for (const std::u16string& text : texts) {
        offsets.push_back(at);
        for (const char16_t c : text) {
            body.push_back(static_cast<uint8_t>(c));
            body.push_back(static_cast<uint8_t>(c >> 8));
        }
        body.push_back(0);
        body.push_back(0);
        at += static_cast<uint32_t>(2 * (text.size() + 1));
    }
    return BuildRawGroupFile(offsets, body);
}

std::vector<uint8_t> BuildRawGroupFile(const std::vector<uint32_t>& offsets, const std::vector<uint8_t>& tail)
{
    std::vector<uint8_t> out;
    for (const uint32_t offset : offsets) {
        PutLe32(out, offset);
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

bool BuildMessageArchive(const std::map<int, std::vector<uint8_t>>& groups, std::vector<uint8_t>& lzs)
{
    ArcBuilder arc;
    for (const auto& [group, bytes] : groups) {
        const std::string name = CMessage::GroupFileName(group);
        // On failure `lzs` is left untouched.
        if (name.empty() || !arc.AddData(name, 0, bytes)) {
            return false;
        }
    }
    lzs = arc.BuildLzs();
    return true;
}

} // namespace pel::tools
