// The registered cell blocks the background manager writes over a map's grid.
#include "rules/map/bgcontent.h"

namespace FARMMAIN::MAP {

namespace {
BgContent& RegisteredContent()
{
    static BgContent content;
    return content;
}
} // namespace

const BgContent& BgContent::Get() { return RegisteredContent(); }
void BgContent::Use(const BgContent& content) { RegisteredContent() = content; }

} // namespace FARMMAIN::MAP
