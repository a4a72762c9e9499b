// The ranch rank's total over the record a holder points at.
#include "rules/scenes/maps/ranchranktotal.h"

#include "rules/state/farmmaindata.h"
#include "rules/state/ranchrank.h"

namespace FARMMAIN {

uint32_t RanchRankTotal(const std::unique_ptr<FarmMainData>& holder)
{
    // One rule for every category, the letters' included: the score's own
    // sum, so the total cannot drift from what the ranch pages show.
    if (!holder) {
        return 0;
    }
    return static_cast<uint32_t>(RanchRankScore(*holder, kRanchRankTotal));
}

} // namespace FARMMAIN
