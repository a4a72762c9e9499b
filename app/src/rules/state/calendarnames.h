#pragma once

#include <cstdint>
#include <string>

namespace FARMMAIN::GameText {

// Message ids of the calendar's names; the texts come from the message store.
constexpr int32_t kYearTextMessage = 33000027; // formatted with the capped year
constexpr int32_t kDayTextMessage = 30000011;  // formatted with the 1-based day

// The message of weekday 0 (Sunday) .. 6, or -1 for any other value.
int32_t GetWeekdayMessageId(int32_t weekday);
// The message of season 0..3, or -1 for any other value.
int32_t GetSeasonMessageId(int32_t season);

// A season name without its one markup span: with both a "<" and a ">",
// the character at the first ">" goes, then the four characters from the
// first "<".
std::u16string StripSeasonMarkup(std::u16string name);

// One character per season for the rule layer's own screens, "無" for any
// other value.
std::u16string GetShortSeasonName(int32_t season);

} // namespace FARMMAIN::GameText
