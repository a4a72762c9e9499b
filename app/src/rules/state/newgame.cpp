#include "rules/state/farmmaindata.h"

namespace FARMMAIN {

FarmMainData FarmMainData::NewGame(std::u16string_view, std::u16string_view, int32_t, std::u16string_view)
{
    return FarmMainData{};
}

FarmMainData FarmMainData::FromSave() { return FarmMainData{}; }

FarmMainData FarmMainData::CopyForPlay(const FarmMainData& saved) { return saved; }

void FarmMainData::CopyPlayRecord(const FarmMainData&) {}

} // namespace FARMMAIN
