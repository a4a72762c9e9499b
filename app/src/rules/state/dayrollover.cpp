#include "rules/state/farmmaindata.h"

namespace FARMMAIN {

void FarmMainData::AdvanceDay() {}

} // namespace FARMMAIN
