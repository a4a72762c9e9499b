#include "rules/map/bgcontent.h"

namespace FARMMAIN::MAP {

namespace {
BgContent& RegisteredContent()
{
    static BgContent content;
    return content;
}
} // namespace

const std::string* BgContent::DecorationModel(int32_t kind) const
{
    if (kind < 0 || static_cast<std::size_t>(kind) >= decorationModels.size() || decorationModels[kind].empty()) {
        return nullptr;
    }
    return &decorationModels[static_cast<std::size_t>(kind)];
}

const BgContent& BgContent::Get() { return RegisteredContent(); }
void BgContent::Use(const BgContent& content) { RegisteredContent() = content; }

} // namespace FARMMAIN::MAP
