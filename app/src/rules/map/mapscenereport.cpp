// The field scene's report of the farm animals a bell sent out or called
// in, kept as the scene's report text while the window shows it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "rules/map/mapscene.h"
#include "rules/map/mapscenebody.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/messagetext.h"

namespace FARMMAIN::MAP {

namespace {

// Builds and prints a text listing the farm animals in one outing state. BuildAnimalReport makes a
// fresh buffer and fills it through ReportWriter with a heading page, the names of hens, cows and
// sheep, and a closing page. The buffer belongs to the scene body because the window still shows
// the text after the method has returned. The next report replaces it.
constexpr uint32_t kFarmNameBefore = 35000004;
constexpr uint32_t kFarmNameAfter = 35000005;
constexpr uint32_t kSentOutHead = 35000006;
constexpr uint32_t kCalledInHead = 35000010;
constexpr uint32_t kListHead = 35000007;
constexpr uint32_t kListEndA = 35000008;
constexpr uint32_t kListEndB = 35000009;
constexpr int32_t kMarkSentOut = 2;
constexpr int kNamesPerWait = 3;
constexpr int32_t kReportSpeed = 256;
// The message driver's wait and page codes.
constexpr char16_t kWait = 5;
constexpr char16_t kPage = 12;
constexpr std::u16string_view kLineEnd = u"\r\n";

// Appends while there is room, one unit always left for the terminator.
class ReportWriter {
public:
    explicit ReportWriter(NameBuffer900& out) : m_out(out) {}
    void Append(std::u16string_view text)
    {
        for (char16_t c : text) {
            // Text beyond the limit is dropped without a signal, and later appends then add
            // nothing.
            if (m_length >= NameBuffer900::kMaxLength) {
                return;
            }
            m_out.text[m_length++] = c;
        }
    }
    void Append(char16_t c) { Append(std::u16string_view(&c, 1)); }
    void AppendMessage(uint32_t id) { Append(GetMessageText(id)); }

private:
    NameBuffer900& m_out;
    std::size_t m_length = 0;
};

} // namespace

void MapScene::BuildAnimalReport(int32_t mark)
{
    Implement& s = *m_impl;
    // The old report goes before the data is tested, so without data GetReportText gives null
    // instead of an outdated text.
    s.reportText.reset();
    if (s.data == nullptr) {
        return;
    }
    FarmMainData& data = *s.data;
    s.reportText = std::make_unique<NameBuffer900>();
    ReportWriter text(*s.reportText);
    text.AppendMessage(kFarmNameBefore);
    text.Append(data.farm.farmName.Get());
    text.AppendMessage(kFarmNameAfter);
    text.Append(kLineEnd);
    text.AppendMessage(mark == kMarkSentOut ? kSentOutHead : kCalledInHead);
    text.Append(kLineEnd);
    text.AppendMessage(kListHead);
    text.Append(kWait);
    text.Append(kLineEnd);
    text.Append(kPage);

    int names = 0;
    const auto addName = [&](const AnimalRecord* animal) {
        if (animal == nullptr || animal->GetFarmOutingState() != mark) {
            return;
        }
        // The line end goes before each name but the first, so none trails after the last one.
        if (names > 0) {
            text.Append(kLineEnd);
        }
        text.Append(animal->GetName());
        // Names 3, 6 and so on are followed by a wait.
        if (++names % kNamesPerWait == 0) {
            text.Append(kWait);
        }
    };
    for (int i = 0; i < CoopState::kSlotCount; ++i) {
        addName(data.farm.coop.GetHen(i));
    }
    for (int i = 0; i < BarnState::kSlotCount; ++i) {
        addName(data.farm.barn.GetCow(i));
    }
    for (int i = 0; i < BarnState::kSlotCount; ++i) {
        addName(data.farm.barn.GetSheep(i));
    }
    // Closes an incomplete group: four names get a wait after the third and one here, while none
    // or exactly three get no extra one.
    if (names % kNamesPerWait != 0) {
        text.Append(kWait);
    }

    text.Append(kPage);
    text.AppendMessage(kListEndA);
    text.Append(kLineEnd);
    text.AppendMessage(kListEndB);
    text.Append(kWait);
    // Must follow the last append so that it works on the finished text.
    s.reportText->SyncWide();
    PrintMessage(s.reportText->text.data(), kReportSpeed);
}

void MapScene::ReportAnimalsMarked1() { BuildAnimalReport(AnimalRecord::kOutingIn); }

void MapScene::ReportAnimalsMarked2() { BuildAnimalReport(AnimalRecord::kOutingOut); }

// The body keeps ownership; the pointer is valid only until the next report is built or the body
// is released.
const NameBuffer900* MapScene::GetReportText() const { return m_impl->reportText.get(); }

} // namespace FARMMAIN::MAP
