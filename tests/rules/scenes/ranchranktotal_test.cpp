/*
 * Checks RanchRankTotal on new-game records: what received letters add and where that stops, that
 * the result equals RanchRankScore for the total, and that an empty pointer gives 0.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rules/scenes/maps/ranchranktotal.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/ranchrank.h"

namespace {

std::unique_ptr<FARMMAIN::FarmMainData> NewRecord()
{
    return std::make_unique<FARMMAIN::FarmMainData>(
        FARMMAIN::FarmMainData::NewGame(u"Brookside", u"Ada", {1, 3}, u"Rex"));
}

// The first `n` letters received (read), as a save holds them.
void Receive(FARMMAIN::FarmMainData& data, int n)
{
    // Letter `bit` sits in word bit / 32, lowest bit first, so 40 letters fill word 0 and the low
    // 8 bits of word 1. Bits already set stay set.
    FARMMAIN::MailFlags& mail = data.farm.house.GetMailFlags();
    for (int bit = 0; bit < n; ++bit) {
        mail.readMail[static_cast<std::size_t>(bit / 32)] |= 1u << (bit % 32);
    }
}

} // namespace

TEST(RanchRankTotal, LettersCountElevenEachUpToAThousand)
{
    const auto without = NewRecord();
    const uint32_t base = FARMMAIN::RanchRankTotal(without);
    // Differences from an untouched record, so points a new game already has drop out. 90 letters
    // give 990; 91 would give 1001 and are held at 1000.
    for (const auto& [letters, points] : {std::pair{1, 11u}, {90, 990u}, {91, 1000u}, {225, 1000u}}) {
        auto record = NewRecord();
        Receive(*record, letters);
        EXPECT_EQ(FARMMAIN::RanchRankTotal(record) - base, points) << letters;
    }
}

TEST(RanchRankTotal, EqualsTheScoreOfTheTotal)
{
    auto plain = NewRecord();
    auto built = NewRecord();
    built->farm.house.RaiseHouseLevel();
    built->farm.house.RaiseShelfLevel();
    // A negative result ends the test here, before a record without the cow is compared.
    ASSERT_GE(built->farm.barn.AddCow(FARMMAIN::AnimalRecord::MakeCow({38, 5.0f, 5.0f, 0}, 3, 0, 2)), 0);
    Receive(*built, 40);
    for (const auto* record : {&plain, &built}) {
        EXPECT_EQ(FARMMAIN::RanchRankTotal(*record),
                  static_cast<uint32_t>(FARMMAIN::RanchRankScore(**record, FARMMAIN::kRanchRankTotal)));
    }
    EXPECT_GT(FARMMAIN::RanchRankTotal(built), FARMMAIN::RanchRankTotal(plain));
    EXPECT_EQ(FARMMAIN::RanchRankTotal(std::unique_ptr<FARMMAIN::FarmMainData>{}), 0u);
}
