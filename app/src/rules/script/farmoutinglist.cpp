/*
 * Builds the text that names the hens and cows in one outing state. BuildOutingList puts every
 * piece through a CutText, which holds the output span and the length so far and drops what does
 * not fit. It can therefore append without checking for room, and Finish comes last to close the
 * text.
 */
#include "rules/script/farmoutinglist.h"

#include <string>
#include <string_view>

#include "rules/runtime/messagetext.h"
#include "rules/state/farmmaindata.h"

namespace FARMMAIN {

namespace {

constexpr uint32_t kHeadMessage = 35000005;
constexpr uint32_t kFarmNameEnd = 35000007;
constexpr uint32_t kNameSeparator = 35000008;
constexpr uint32_t kLineBreak = 35000009;
constexpr uint32_t kSentOutEnd = 35000006;
constexpr uint32_t kCalledInEnd = 35000010;
constexpr int kNamesPerLine = 3;

// Appends while there is room, always leaving one unit for the terminator.
class CutText {
public:
    explicit CutText(std::span<char16_t> out) : m_out(out) {}

    void Append(std::u16string_view text)
    {
        for (char16_t c : text) {
            // With room for 4 units the loop stops at length 3 and leaves the last for the zero.
            // Adding on the left avoids the wrap that size minus one would give for an empty span.
            if (m_length + 1 >= m_out.size()) {
                return;
            }
            m_out[m_length++] = c;
        }
    }

    std::size_t Finish()
    {
        if (!m_out.empty()) {
            m_out[m_length] = 0;
        }
        return m_length;
    }

private:
    std::span<char16_t> m_out;
    std::size_t m_length = 0;
};

} // namespace

std::size_t BuildOutingList(FarmMainData& data, int32_t state, std::span<char16_t> out)
{
    CutText text(out);
    text.Append(GetMessageText(kHeadMessage));
    text.Append(data.farm.farmName.Get());
    text.Append(GetMessageText(kFarmNameEnd));

    int names = 0;
    const auto addName = [&](const AnimalRecord& animal) {
        if (names > 0) {
            // The separator goes before a name, so none trails the list. The second and third
            // names get the plain one, the fourth (3 % 3 == 0) a line break.
            text.Append(GetMessageText(names % kNamesPerLine == 0 ? kLineBreak : kNameSeparator));
        }
        text.Append(animal.GetName());
        ++names;
    };
    CoopState& coop = data.farm.coop;
    for (int i = 0; i < CoopState::kSlotCount; ++i) {
        const AnimalRecord* hen = coop.GetHen(i);
        if (hen != nullptr && hen->GetFarmOutingState() == state) {
            addName(*hen);
        }
    }
    BarnState& barn = data.farm.barn;
    for (int i = 0; i < BarnState::kSlotCount; ++i) {
        const AnimalRecord* cow = barn.GetCow(i);
        if (cow != nullptr && cow->GetFarmOutingState() == state) {
            addName(*cow);
        }
    }
    // Any state other than kOutingOut gets the called-in ending.
    text.Append(GetMessageText(state == AnimalRecord::kOutingOut ? kSentOutEnd : kCalledInEnd));
    return text.Finish();
}

} // namespace FARMMAIN
