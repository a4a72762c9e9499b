/*
 * Exercises AnimalRecord for cows, hens, rabbits, sheep, horses and dogs: affection, growth,
 * products, pregnancy, positions, and the saved word image. Records come from the Make functions,
 * often get fields set directly to reach a limit, and are then moved on by the day step of their
 * kind. Order matters in these tests, because a day step turns today's marks into yesterday's
 * state and ends values fixed for the day. Building levels are read from the live game that the
 * fixture installs, and one test runs without it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "animalfixture.h"
#include "rules/state/calendar.h"

using namespace animaltest;
using FARMMAIN::MapPixel;

namespace {

class AnimalRecordTest : public AnimalTest {};

// Makes a cow on map 38. Age and fed days are separate arguments because growth is worked out from
// both, so a test can reach a stage through either.
AnimalRecord Cow(uint32_t age, uint32_t fedDays, int32_t breed = 0)
{
    return AnimalRecord::MakeCow(u"Bess", At(38, 110, 110), age, fedDays, breed);
}

} // namespace

// The cap fits 149 plus 25 for each generation, up to 250: generation 1 stops at 174, 4 at 249 and
// 7 at 250. Generation -1 has the full 250.
TEST_F(AnimalRecordTest, AffectionSaturatesAtTheGenerationsCap)
{
    struct Case {
        int16_t generation;
        uint32_t start;
        int32_t add;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 149, 1, 149}, {-1, 149, 1, 150}, {-1, 250, 5, 250}, {0, 3, -10, 0},
        {1, 170, 10, 174}, {4, 240, 20, 249}, {7, 240, 20, 250}, {2, 0, 199, 199},
    };
    for (const Case& c : cases) {
        AnimalRecord r = Cow(14, 14);
        r.SetGeneration(c.generation);
        r.head.affection = c.start;
        r.AddAffection(c.add);
        EXPECT_EQ(r.GetAffection(), c.expected) << "generation " << c.generation << " start " << c.start;
    }
    AnimalRecord r = Cow(14, 14);
    // Affection is unsigned, so taking 10 from 3 has to stop at 0 and not wrap to a huge value.
    r.head.affection = 3;
    r.SubAffection(10);
    EXPECT_EQ(r.GetAffection(), 0u);
}

// A heart stands for 25 points, rounded down and held to 10: 124 gives 4, and both 274 and 300
// give 10. The maximum follows the generation's cap, so generation 2 with 199 points can show 7.
TEST_F(AnimalRecordTest, HeartsAndHeartLevels)
{
    AnimalRecord r = Cow(14, 14);
    r.SetGeneration(-1);
    r.head.affection = 250;
    EXPECT_EQ(r.GetHeartCount(), 10);
    EXPECT_EQ(r.GetMaxHearts(), 10);
    r.head.affection = 274;
    EXPECT_EQ(r.GetHeartCount(), 10);
    r.head.affection = 300;
    EXPECT_EQ(r.GetHeartCount(), 10);
    r.head.affection = 124;
    EXPECT_EQ(r.GetHeartCount(), 4);
    r.SetGeneration(2);
    EXPECT_EQ(r.GetMaxHearts(), 7);

    struct Level {
        uint32_t affection;
        uint8_t prize;
        uint32_t outdoorTotal;
        int32_t level;
    };
    // Affection must be above 100 for level 1 and above 200 for level 2; the limits themselves do
    // not count. A prize raises level 2 to 3, and an outdoor total of at least 60000 as well gives
    // 4. At 100 points neither of these helps.
    const Level levels[] = {{100, 1, 60000, 0}, {101, 1, 0, 1}, {200, 0, 0, 1},
                            {201, 0, 60000, 2}, {201, 1, 59999, 3}, {201, 1, 60000, 4}};
    for (const Level& l : levels) {
        r.head.affection = l.affection;
        r.SetPrize(l.prize);
        r.tail.farm.outdoorTotal = l.outdoorTotal;
        EXPECT_EQ(r.GetHeartLevel(), l.level) << l.affection;
    }
}

TEST_F(AnimalRecordTest, DogFacesClampTheBreed)
{
    struct Case {
        int32_t breed;
        const char* face;
        int32_t nameId;
    };
    // Breeds are held to 58 to 67 and the face number is the breed minus 11: 62 gives 51, while 40
    // is read as 58 and gives 47.
    const Case cases[] = {{40, "face_047_00", 24000114}, {58, "face_047_00", 24000114},
                          {62, "face_051_00", 24000111}, {67, "face_056_00", 24000110},
                          {90, "face_056_00", 24000110}};
    for (const Case& c : cases) {
        const AnimalRecord dog = AnimalRecord::MakeDog(u"Rex", c.breed, At(2));
        EXPECT_EQ(dog.GetFaceIcon(), c.face) << c.breed;
        EXPECT_EQ(dog.GetKindNameId(), c.nameId) << c.breed;
    }
}

TEST_F(AnimalRecordTest, FarmAnimalFacesAndNames)
{
    struct Case {
        const char* what;
        AnimalRecord animal;
        std::string face;
        int32_t nameId;
    };
    AnimalRecord henChick = AnimalRecord::MakeHen(At(18), 6, 0, 1);
    AnimalRecord hen = AnimalRecord::MakeHen(At(18), 7, 7, 0);
    AnimalRecord rabbit = AnimalRecord::MakeRabbit(At(18), 10, 10, 0);
    AnimalRecord calf = Cow(0, 0, 3);
    AnimalRecord adultCow = Cow(34, 0, 1);
    AnimalRecord lamb = AnimalRecord::MakeSheep(At(38), 0, 0, 0);
    AnimalRecord blackSheep = AnimalRecord::MakeSheep(At(38), 20, 0, 1);
    // The face and name getters differ by kind, so each row calls the pair that belongs to its
    // animal. The rows must stay in the order of the expected list, as the two are matched by
    // index.
    const Case cases[] = {
        {"chick of breed 1", henChick, henChick.GetAgeFaceIcon(), henChick.GetAgeNameId()},
        {"adult hen", hen, hen.GetAgeFaceIcon(), hen.GetAgeNameId()},
        {"adult rabbit", rabbit, rabbit.GetGrownFaceIcon(), rabbit.GetGrownNameId()},
        {"calf of breed 3", calf, calf.GetStageFaceIcon(), calf.GetStageNameId()},
        {"adult cow of breed 1", adultCow, adultCow.GetStageFaceIcon(), adultCow.GetStageNameId()},
        {"lamb", lamb, lamb.GetAdultFaceIcon(), lamb.GetAdultNameId()},
        {"adult sheep of breed 1", blackSheep, blackSheep.GetAdultFaceIcon(), blackSheep.GetAdultNameId()},
    };
    const std::pair<std::string, int32_t> expected[] = {
        {"face_060_00", 24000103}, {"face_057_00", 24000100}, {"face_073_00", 24000104}, {"face_072_00", 24000095},
        {"face_064_00", 24000087}, {"face_078_00", 24000097}, {"face_075_00", 24000098},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].face, expected[i].first) << cases[i].what;
        EXPECT_EQ(cases[i].nameId, expected[i].second) << cases[i].what;
    }
    // Day 90 is where a foal becomes a horse, so 89 and 90 test both sides of it. The 2000 passed
    // as affection is held to 1023.
    const AnimalRecord foal = AnimalRecord::MakeHorse(At(2), 89, 0);
    const AnimalRecord horse = AnimalRecord::MakeHorse(At(2), 90, 2000);
    EXPECT_EQ(foal.GetHorseNameId(), 24000106);
    EXPECT_EQ(horse.GetHorseNameId(), 24000107);
    EXPECT_EQ(horse.GetHorseFace(), "face_079_00");
    EXPECT_EQ(horse.GetAffection(), 1023u);
}

TEST_F(AnimalRecordTest, HenGrowsUpAndLaysWhenFed)
{
    AnimalRecord hen = AnimalRecord::MakeHen(At(18), 6, 0, 0);
    EXPECT_FALSE(hen.IsAgeOver6());
    hen.MarkFed();
    // The step both ages the hen from 6 to 7 and moves today's feeding to yesterday. Laying needs
    // both, which is why a second step without MarkFed ends it.
    hen.HenDayStep();
    EXPECT_EQ(hen.GetAge(), 7u);
    EXPECT_TRUE(hen.IsAgeOver6());
    EXPECT_TRUE(hen.CanLayEgg());
    hen.HenDayStep();
    EXPECT_FALSE(hen.CanLayEgg()) << "not fed the day before";
}

// Growth is the age plus half the fed days, rounded down: 10 + 20 / 2 = 20 reaches stage 1, and a
// 21st fed day adds nothing. With 19 fed days it is 10 + 9 = 19, still stage 0. Age alone can also
// carry a cow to stage 2, as 34 unfed days show.
TEST_F(AnimalRecordTest, CowGrowthCountsHalfTheFedDays)
{
    const AnimalRecord a = Cow(10, 20);
    EXPECT_EQ(a.GetGrowthValue(), 20u);
    EXPECT_EQ(a.GetGrowthStage(), 1);
    const AnimalRecord b = Cow(10, 21);
    EXPECT_EQ(b.GetGrowthValue(), 20u);
    EXPECT_EQ(Cow(10, 19).GetGrowthStage(), 0);
    EXPECT_EQ(Cow(34, 0).GetGrowthStage(), 2);
}

TEST_F(AnimalRecordTest, ProductGradeIsFixedForTheDay)
{
    AnimalRecord cow = Cow(40, 20);
    cow.head.affection = 200;
    EXPECT_EQ(cow.RollProductGrade(), 1);
    cow.head.affection = 201;
    EXPECT_EQ(cow.RollProductGrade(), 1) << "the first draw of the day holds";
    // Only the day step releases the grade held since the first roll, so the new affection of 201
    // counts from here.
    cow.CowDayStep();
    EXPECT_EQ(cow.RollProductGrade(), 2);

    // The top grades draw from rand once a day: 4, or 5 when r mod 255 is 0.
    cow.SetPrize(1);
    cow.tail.farm.outdoorTotal = 60000;
    // Without this step the grade 2 rolled above would still hold and the new rand source would
    // not be asked.
    cow.CowDayStep();
    SetRuntimeRandSource([] { return 510; });
    EXPECT_EQ(cow.RollProductGrade(), 5);
    // 511 mod 255 is 1 and would give grade 4, but the 5 drawn earlier stands until the next day
    // step.
    SetRuntimeRandSource([] { return 511; });
    EXPECT_EQ(cow.RollProductGrade(), 5);
    cow.CowDayStep();
    EXPECT_EQ(cow.RollProductGrade(), 4);
}

// A fed day counts as one and a half days of pregnancy and an unfed day as one, so 20 fed steps
// and 30 unfed steps both reach 30. For a rabbit a fed day counts as two, which takes five steps
// to reach 10.
TEST_F(AnimalRecordTest, PregnantCowFedDailyCalvesAfterTwentyDays)
{
    AnimalRecord cow = Cow(40, 31);
    cow.StartPregnancy();
    EXPECT_EQ(cow.GetBirthEstimate(), 21);
    std::vector<int32_t> estimates;
    for (int day = 0; day < 20; ++day) {
        cow.MarkFed();
        cow.CowDayStep();
        estimates.push_back(cow.GetBirthEstimate());
    }
    EXPECT_EQ(cow.GetPregnancyDays(), 30u);
    EXPECT_EQ(cow.GetBirthEstimate(), 0);
    // Walking the list backwards turns "never rises" into "sorted", so an estimate may stay the
    // same for a day but may not go up.
    EXPECT_TRUE(std::is_sorted(estimates.rbegin(), estimates.rend()));
    EXPECT_EQ(cow.tail.farm.pregnancyFedDays, 20u);

    AnimalRecord unfed = Cow(40, 31);
    unfed.StartPregnancy();
    for (int day = 0; day < 29; ++day) {
        unfed.CowDayStep();
    }
    EXPECT_EQ(unfed.GetPregnancyDays(), 29u);
    unfed.CowDayStep();
    EXPECT_EQ(unfed.GetPregnancyDays(), 30u);

    AnimalRecord rabbit = AnimalRecord::MakeRabbit(At(18), 20, 20, 0);
    rabbit.StartPregnancy();
    EXPECT_EQ(rabbit.GetCoopBirthEstimate(), 5);
    for (int day = 0; day < 5; ++day) {
        // Checked before the day's step, so the values seen are 0, 2, 4, 6 and 8; the 10 is
        // checked after the loop.
        EXPECT_EQ(rabbit.GetRabbitPregnancyDays(), 2u * day);
        rabbit.MarkFed();
        rabbit.RabbitDayStep();
    }
    EXPECT_EQ(rabbit.GetRabbitPregnancyDays(), 10u);
    EXPECT_EQ(rabbit.tail.farm.pregnancyFedDays, 5u);
    EXPECT_EQ(rabbit.GetCoopBirthEstimate(), 0);
}

TEST_F(AnimalRecordTest, PetDayStepKeepsFedDaysAt250)
{
    AnimalRecord dog = AnimalRecord::MakeDog(u"Rex", 60, At(2));
    // Starts at the limit, so the fed day counted by AdvanceDay must leave the number unchanged.
    // The same step pays one point of affection for petting and clears today's feeding mark.
    dog.tail.dog.fedDays = 250;
    dog.SetFedToday(1);
    dog.MarkPetted();
    dog.AdvanceDay();
    EXPECT_EQ(dog.GetFedDays(), 250u);
    EXPECT_FALSE(dog.WasFedToday());
    EXPECT_EQ(dog.GetAffection(), 1u);
    EXPECT_EQ(dog.GetAge(), 2u);
}

// The weather passed to the day step picks the place and the object number with the house level
// picks the point. Rain puts dog 54 on map 30 and snow puts it on map 2; the direction is kept on
// the way in, and the outing state is cleared.
TEST_F(AnimalRecordTest, DogGoesIndoorsInRainAndStaysOutInSnow)
{
    Farm().house.level = 1;
    AnimalRecord dog = AnimalRecord::MakeDog(u"Rex", 60, At(2, 1, 1, 3));
    dog.SetObjectIndex(54);
    dog.tail.dog.outing = 2;
    dog.DogDayStep(FARMMAIN::kWeatherRain);
    EXPECT_EQ(dog.GetPosition().mapId, 30);
    EXPECT_EQ(dog.GetPosition().x, 120.0f);
    EXPECT_EQ(dog.GetPosition().y, 108.0f);
    EXPECT_EQ(dog.GetPosition().direction, 3);
    EXPECT_EQ(dog.GetOutingState(), 0);
    dog.DogDayStep(FARMMAIN::kWeatherSnow);
    EXPECT_EQ(dog.GetPosition().mapId, 2);
    EXPECT_EQ(dog.GetPosition().x, 385.0f);
    EXPECT_EQ(dog.GetPosition().y, 150.0f);

    // Object numbers 52 and 58 lie outside the dogs' range, and such numbers give 0, 0 instead of
    // reading beyond the table.
    EXPECT_EQ(AnimalRecord::GetDogHome(52), (MapPixel{0, 0}));
    EXPECT_EQ(AnimalRecord::GetDogYard(58), (MapPixel{0, 0}));
    Farm().house.level = 7;
    EXPECT_EQ(AnimalRecord::GetDogHome(53), (MapPixel{200, 111})) << "levels above 2 use the last row";
}

// One ride is worth one point of affection at the next day step, which also clears the ridden
// flag, the player's riding mark and the pet behaviour, so the ride cannot be paid twice. The
// second step then moves the horse to map 2 in the sun.
TEST_F(AnimalRecordTest, HorseDayStepTurnsARideIntoAffection)
{
    AnimalRecord horse = AnimalRecord::MakeHorse(At(10), 120, 0);
    horse.SetRidden(1);
    horse.PetBehaviour().SetValue(2, 7, 1);
    data->player.ridingMark = 1;
    horse.HorseDayStep(FARMMAIN::kWeatherStorm);
    EXPECT_EQ(horse.GetAffection(), 1u);
    EXPECT_FALSE(horse.WasRidden());
    EXPECT_EQ(data->player.ridingMark, 0);
    EXPECT_EQ(horse.GetPosition().mapId, 10);
    EXPECT_EQ(horse.GetPosition().x, 85.0f);
    EXPECT_EQ(horse.PetBehaviour().kind, 0);
    EXPECT_EQ(horse.PetBehaviour().GetValue(), 0);
    horse.HorseDayStep(FARMMAIN::kWeatherSunny);
    EXPECT_EQ(horse.GetPosition().mapId, 2);
    EXPECT_EQ(horse.GetPosition().x, 530.0f);
    EXPECT_EQ(horse.GetPosition().y, 162.0f);
}

// The day's outdoor time and the running total have separate limits. After 500 and 20 the day
// stops at 511 while the total holds the full 520; later 65530 + 10 stops at 65535.
TEST_F(AnimalRecordTest, OutdoorTimeAndRest)
{
    AnimalRecord cow = Cow(40, 20);
    cow.AddOutdoorTime(500);
    cow.AddOutdoorTime(20);
    EXPECT_EQ(cow.GetOutdoorTime(), 511u);
    EXPECT_EQ(cow.GetOutdoorTotal(), 520u);
    cow.tail.farm.outdoorTotal = 65530;
    cow.AddOutdoorTime(10);
    EXPECT_EQ(cow.GetOutdoorTotal(), 65535u);

    cow.SetRest(100);
    // IsResting can change the record: the first query at or after the set time ends the rest.
    // These three calls therefore depend on their order, and asking about 50 first would have
    // given true.
    EXPECT_TRUE(cow.IsResting(99));
    EXPECT_FALSE(cow.IsResting(100));
    EXPECT_FALSE(cow.IsResting(50)) << "the query at the time cleared the flag";
}

TEST_F(AnimalRecordTest, ProductsAndWool)
{
    AnimalRecord sheep = AnimalRecord::MakeSheep(At(38), 20, 0, 0);
    EXPECT_TRUE(sheep.CanShearSheep());
    sheep.TakeSheepWool();
    EXPECT_TRUE(sheep.WasProductTaken());
    EXPECT_TRUE(sheep.IsSheepWoolGrowing());
    // Wool takes seven day steps to grow back. The check comes before each step, so shearing is
    // refused after 0 to 6 of them and allowed after the seventh. The sheep is not fed here, so
    // regrowth does not depend on feeding.
    for (int day = 0; day < 7; ++day) {
        EXPECT_FALSE(sheep.CanShearSheep()) << day;
        sheep.SheepDayStep();
    }
    EXPECT_TRUE(sheep.CanShearSheep());

    AnimalRecord cow = Cow(40, 20);
    EXPECT_FALSE(cow.CanMilk()) << "not fed yesterday";
    cow.MarkFed();
    // Milking looks at the previous day's feeding, so MarkFed alone is not enough; the day step
    // has to follow it.
    cow.CowDayStep();
    EXPECT_TRUE(cow.CanMilk());
    cow.TakeMilk();
    EXPECT_FALSE(cow.CanMilk());
}

TEST_F(AnimalRecordTest, SavedImageRoundTrips)
{
    AnimalRecord dog = AnimalRecord::MakeDog(u"Rex", 61, At(2, 360.5f, 150.25f, 1));
    dog.SetObjectIndex(55);
    dog.head.affection = 77;
    dog.tail.dog.fedDays = 12;
    dog.tail.dog.frisbeeRating = 33;
    std::array<uint32_t, AnimalRecord::kDogWordCount> dogWords{};
    dog.ToWords(dogWords);
    AnimalRecord dogBack;
    dogBack.FromWords(dogWords);
    // A dog's image is shorter than the full one, so only the bytes it covers are compared.
    EXPECT_EQ(std::memcmp(&dog, &dogBack, AnimalRecord::kDogWordCount * 4), 0);
    EXPECT_EQ(dogBack.GetName(), u"Rex");
    EXPECT_EQ(dogBack.GetFrisbeeRating(), 33);
    EXPECT_EQ(dogWords[440 / 4], 61u) << "the breed is word 110";
    EXPECT_EQ(dogWords[412 / 4], 1u) << "the age is word 103";
    // The name is stored twice: the text at byte 20 packs two UTF-16 units into a word, the first
    // in the low half, while the mirror at byte 152 uses a whole word for each unit.
    EXPECT_EQ(dogWords[20 / 4], uint32_t{u'R'} | uint32_t{u'e'} << 16);
    EXPECT_EQ(dogWords[152 / 4], uint32_t{u'R'});

    AnimalRecord cow = Cow(40, 20, 2);
    cow.SetGeneration(3);
    cow.StartPregnancy();
    cow.tail.farm.pregnancyProgress = 120;
    cow.SetKindB(9);
    std::array<uint32_t, AnimalRecord::kWordCount> cowWords{};
    cow.ToWords(cowWords);
    AnimalRecord cowBack;
    cowBack.FromWords(cowWords);
    // Compares the whole record, so a field dropped by ToWords or FromWords shows up if it differs
    // from a new record's. The changes above give several fields such values.
    EXPECT_EQ(std::memcmp(&cow, &cowBack, sizeof cow), 0);
    // The generation fills only the low half of its word and the pregnancy flag only the low byte
    // of its own, hence the masks.
    EXPECT_EQ(cowWords[424 / 4] & 0xFFFF, 3u);
    EXPECT_EQ(cowWords[472 / 4] & 0xFF, 1u);
    EXPECT_EQ(cowWords[476 / 4], 120u);
    EXPECT_EQ(cowWords[500 / 4], 2u);
    EXPECT_EQ(cowWords[504 / 4], 9u);

    AnimalRecord horse = AnimalRecord::MakeHorse(At(2), 120, 5);
    // Sets fields that lie beyond the shorter horse image, to show that loading it does not reset
    // them.
    horse.tail.farm.pregnant = 1;
    horse.tail.farm.kindA = 42;
    const AnimalRecord saved = AnimalRecord::MakeHorse(At(10), 300, 9);
    std::array<uint32_t, AnimalRecord::kHorseWordCount> horseWords{};
    saved.ToWords(horseWords);
    horse.FromWords(horseWords);
    EXPECT_EQ(horse.GetAge(), 300u);
    EXPECT_EQ(horse.GetPosition().mapId, 10);
    EXPECT_EQ(horse.tail.farm.pregnant, 1) << "fields after word 113 keep their values";
    EXPECT_EQ(horse.tail.farm.kindA, 42);
}

TEST_F(AnimalRecordTest, SavedValuesAreCheckedBeforeUse)
{
    // A saved flag byte of 2 is a set flag.
    WordImage image(Cow(40, 20));
    image.Set8(416, 2);
    image.Set8(472, 2);
    const AnimalRecord flags = image.Read();
    EXPECT_TRUE(flags.HasPrize());
    EXPECT_TRUE(flags.IsPregnant());

    // Breeds outside their rows read as breed 0.
    WordImage cowImage(Cow(40, 20));
    // A cow's breed sits at byte 500 and a hen's at 504, so each image is changed at its own
    // offset.
    cowImage.Set32(500, 7);
    const AnimalRecord cow = cowImage.Read();
    EXPECT_EQ(cow.GetStageFaceIcon(), "face_061_00");
    EXPECT_EQ(cow.GetStageNameId(), 24000084);
    WordImage henImage(AnimalRecord::MakeHen(At(18), 7, 7, 0));
    henImage.Set32(504, 5);
    EXPECT_EQ(henImage.Read().GetAgeFaceIcon(), "face_057_00");

    // A mirror without a zero unit ends at unit 64.
    WordImage nameImage(Cow(40, 20));
    // Fills all 65 mirror words with nonzero units, up to byte 408, just before the age at 412.
    // Reading must stop by count, since no terminator is there to end it.
    for (std::size_t i = 0; i < 65; ++i) {
        nameImage.Set32(152 + 4 * i, u'a' + static_cast<uint32_t>(i % 26));
    }
    const std::u16string name = nameImage.Read().GetName();
    ASSERT_EQ(name.size(), 64u);
    EXPECT_EQ(name[63], u'a' + 63 % 26);

    // An empty mirror shows the default name, whatever the text holds.
    WordImage unnamed(Cow(40, 20));
    // Clears only the first unit of the mirror; the packed text still holds Bess, which shows that
    // GetName reads the mirror.
    unnamed.Set32(152, 0);
    EXPECT_EQ(unnamed.Read().GetName(), u"名無し");
    EXPECT_EQ(AnimalRecord::MakeHen(At(18), 1, 1, 0).GetName(), u"名無し");
}

// Barn numbers start at 68. Level 0 has points for 68 to 75, and level 3 extends them to 83 and
// moves them, so 68 changes from 70, 132 to 80, 120. Numbers outside the level's range, negative
// ones included, give 0, 0.
TEST_F(AnimalRecordTest, StallPointsFollowTheLiveBuildingLevel)
{
    EXPECT_EQ(AnimalRecord::GetBarnStallPoint(68), (MapPixel{70, 132}));
    EXPECT_EQ(AnimalRecord::GetBarnStallPoint(76), (MapPixel{0, 0})) << "level 0 has eight points";
    EXPECT_EQ(AnimalRecord::GetCoopStallPoint(64), (MapPixel{0, 0}));
    Farm().barn.level = 3;
    Farm().coop.level = 5;
    EXPECT_EQ(AnimalRecord::GetBarnStallPoint(68), (MapPixel{80, 120}));
    EXPECT_EQ(AnimalRecord::GetBarnStallPoint(83), (MapPixel{255, 120}));
    EXPECT_EQ(AnimalRecord::GetBarnStallPoint(84), (MapPixel{0, 0}));
    EXPECT_EQ(AnimalRecord::GetCoopStallPoint(67), (MapPixel{297, 114}));
    EXPECT_EQ(AnimalRecord::GetCoopStallPoint(-5), (MapPixel{0, 0}));
}

// Uses plain TEST so that the fixture does not install a live game. Lookups then fall back to
// level 0, and the horse's day step must still pay for the ride with no player record to update.
TEST(AnimalRecordWithoutGame, UsesLevelZero)
{
    EXPECT_EQ(AnimalRecord::GetDogHome(53), (MapPixel{57, 108}));
    EXPECT_EQ(AnimalRecord::GetCoopStallPoint(63), (MapPixel{209, 147}));
    AnimalRecord horse = AnimalRecord::MakeHorse(At(2), 120, 0);
    horse.SetRidden(1);
    horse.HorseDayStep(FARMMAIN::kWeatherSunny);
    EXPECT_EQ(horse.GetAffection(), 1u);
}

namespace {

// Counters read from a save may stand at the end of their range: a day on
// keeps them there instead of wrapping them back to the start.
TEST_F(AnimalRecordTest, SavedCountersAtTheEndOfTheirRangeStayThere)
{
    AnimalRecord cow = Cow(40, 31);
    cow.StartPregnancy();
    // Leaves room for exactly 3 more, so the fed step reaches the maximum, and the unfed step
    // after it finds no room at all.
    cow.tail.farm.pregnancyProgress = UINT32_MAX - 3;
    cow.MarkFed();
    cow.CowDayStep();
    EXPECT_EQ(cow.tail.farm.pregnancyProgress, UINT32_MAX);
    cow.CowDayStep();
    EXPECT_EQ(cow.tail.farm.pregnancyProgress, UINT32_MAX) << "unfed";

    AnimalRecord dog = AnimalRecord::MakeDog(u"Rex", 60, At(2));
    // Unlike the cow's progress, this count does not stay where it was: the day step brings it
    // down to the pet limit.
    dog.tail.dog.fedDays = UINT32_MAX;
    dog.tail.dog.fedToday = 1;
    dog.AdvanceDay();
    EXPECT_EQ(dog.tail.dog.fedDays, AnimalRecord::kMaxPetFedDays);
}

} // namespace
