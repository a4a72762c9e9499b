/*
 * Tests the handheld layer over one block of host memory that stands for the device's address
 * space and is shared by the whole process. Memory accesses are checked against fixed regions
 * before they touch that block. DMA requests are built, checked and counted without moving data,
 * and the save memory, sound and system services mostly report results or print a line. Handlers,
 * error flags and register contents outlive a test, so order within a test matters and some state
 * is put back.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "rules/runtime/handheld.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/handheldsram.h"
#include "sys/string/strconv.h"

TEST(HandheldSpaceTest, MadeOncePerProcess)
{
    uint8_t* a = HandheldSpace();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HandheldSpace(), a);
    // A handheld address serves directly as an offset into the block, without translation for each
    // region.
    EXPECT_EQ(HandheldPointer(kHandheldVideoBase, 16), a + kHandheldVideoBase);
}

TEST(HandheldSpaceTest, AccessesAreCheckedAgainstTheirRegion)
{
    struct Case {
        uint32_t address;
        uint32_t length;
        HandheldRegion region;
    };
    // A range must lie wholly in one region. Video memory ends at 0x18000, so 0x17FFC + 4 just
    // fits. In the save memory case the 32-bit sum 0x7FFF + 0xFFFFFFFF wraps to 0x7FFE, which
    // would look inside if only the end address were compared.
    const Case cases[] = {
        {kHandheldIoBase, 2, HandheldRegion::Io},
        {kHandheldIoBase + kHandheldIoSize - 2, 2, HandheldRegion::Io},
        {kHandheldIoBase + kHandheldIoSize - 2, 4, HandheldRegion::None}, // runs past the end
        {kHandheldIoBase - 2, 4, HandheldRegion::None},
        {kHandheldPaletteBase, kHandheldPaletteSize, HandheldRegion::Palette},
        {kHandheldVideoBase + 0x17FFC, 4, HandheldRegion::Video},
        {kHandheldVideoBase + 0x18000, 1, HandheldRegion::None},
        {kHandheldSpriteBase, 0x400, HandheldRegion::SpriteAttributes},
        {kHandheldSaveBase, 0x8000, HandheldRegion::SaveMemory},
        {kHandheldSaveBase + 0x7FFF, 0xFFFFFFFF, HandheldRegion::None}, // length wraps
        {0, 4, HandheldRegion::None},
        {0xFFFFFFFC, 8, HandheldRegion::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HandheldRegionOf(c.address, c.length), c.region) << std::hex << c.address << " " << c.length;
        const bool inside = c.region != HandheldRegion::None;
        EXPECT_EQ(HandheldPointer(c.address, c.length) != nullptr, inside);
    }

    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(HandheldWrite(kHandheldVideoBase + 0x100, bytes, 4));
    uint8_t back[4] = {};
    EXPECT_TRUE(HandheldRead(kHandheldVideoBase + 0x100, back, 4));
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    // The last two bytes would fall outside: 0x17FFE + 4 = 0x18002.
    EXPECT_FALSE(HandheldWrite(kHandheldVideoBase + 0x17FFE, bytes, 4));
    EXPECT_FALSE(HandheldWrite(0x02000000, bytes, 4)); // no region the rules use
    EXPECT_FALSE(HandheldWrite16(kHandheldIoBase + 1, 5)); // misaligned
    EXPECT_FALSE(HandheldWrite32(kHandheldIoBase + kHandheldIoSize, 5));
    EXPECT_TRUE(HandheldWrite16(kHandheldIoBase + kRegBrightness, 0x1234));
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegBrightness), 0x1234);
    // A read outside the regions yields 0, so the value alone cannot tell a refused read from a
    // stored zero.
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kHandheldIoSize), 0);
}

TEST(HandheldDmaTest, ControlWords)
{
    struct Case {
        bool fill;
        uint32_t source; // or the fill value
        uint32_t destination;
        uint32_t bytes;
        uint32_t control;
    };
    const uint32_t v = kHandheldVideoBase;
    // Words are used when addresses and length allow: 0x20 bytes are 8 words, 0x84000008. Six
    // bytes become 3 half-words, 0x80000003, and an odd length or odd source gives 0. Fills add
    // 0x01000000: 0x40 bytes are 0x10 words, or 0x20 half-words when the destination is only
    // half-word aligned. A fill of zero bytes keeps that bit but lacks the top bit, which the real
    // transfers have.
    const Case cases[] = {
        {false, 0x02000000, v, 0x20, 0x84000008},
        {false, 0x02000000, v, 6, 0x80000003},
        {false, 0x02000000, v, 3, 0},
        {false, 0x02000002, v, 8, 0x80000004}, // halfword-aligned source
        {false, 0x02000001, v, 8, 0},
        {false, 0x02000000, v, 0, 0},
        {false, 0, v, 0x20, 0},    // no source
        {false, 0x02000000, 0, 0x20, 0}, // no destination
        {true, 0xDEADBEEF, v, 0x40, 0x85000010},
        {true, 0xDEADBEEF, v + 2, 0x40, 0x81000020},
        {true, 7, v, 0, 0x01000000},
        {true, 7, 0, 0x40, 0},
    };
    for (const Case& c : cases) {
        DmaRequest r;
        if (c.fill) {
            MakeDmaFill(r, c.source, c.destination, c.bytes);
            EXPECT_EQ(r.kind, kDmaKindFill);
        } else {
            MakeDmaCopy(r, c.source, c.destination, c.bytes);
            EXPECT_EQ(r.kind, kDmaKindCopy);
        }
        EXPECT_EQ(r.control, c.control) << std::hex << c.source << " " << c.destination << " " << c.bytes;
        // Addresses are stored even when the control word is 0, so a request must be judged by its
        // control word.
        EXPECT_EQ(r.source, c.source); // a fill keeps its value
        EXPECT_EQ(r.destination, c.destination);
    }
}

TEST(HandheldDmaTest, ExecutorsDropRequestsOutsideTheSpace)
{
    DmaRequest ok, outside, tooLong, fill, none;
    MakeDmaCopy(ok, kHandheldPaletteBase, kHandheldVideoBase, 0x20);
    MakeDmaCopy(outside, kHandheldPaletteBase, 0x02000000, 0x20);
    // This range runs to 0x3F0 + 0x20 = 0x410, past the 0x400 bytes of sprite attributes.
    MakeDmaCopy(tooLong, kHandheldVideoBase, kHandheldSpriteBase + 0x3F0, 0x20);
    MakeDmaFill(fill, 0, kHandheldSpriteBase, 0x400);
    MakeDmaCopy(none, 0, kHandheldVideoBase, 0x20);
    EXPECT_TRUE(ExecuteDmaRequest(ok));
    EXPECT_FALSE(ExecuteDmaRequest(outside));
    EXPECT_FALSE(ExecuteDmaRequest(tooLong));
    EXPECT_TRUE(ExecuteDmaRequest(fill));
    EXPECT_FALSE(ExecuteDmaRequest(none));
    const DmaRequest all[] = {ok, outside, tooLong, fill, none};
    EXPECT_EQ(ExecuteDmaRequests(all, 5), 2u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExecuteCpuSetRequests(all, 5), 2u);
    // One line appears for each accepted request: ok and fill pass, and the other three are
    // dropped without printing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ">HandheldSystem : CpuSet()\n>HandheldSystem : CpuSet()\n");
    EXPECT_EQ(ExecuteDmaRequests(nullptr, 5), 0u);
    // Nothing is carried out.
    EXPECT_EQ(HandheldRead32(kHandheldSpriteBase), 0u);
}

TEST(HandheldSramTest, MagicIsTheShiftJisText)
{
    const std::string expected = pel::WideToCp932(u"HHDTessivarのSRAMイメージ 00000");
    // The size constant counts the terminating zero. The kana take two bytes each in this code
    // page, so the length must be taken after conversion, not from the UTF-16 text.
    ASSERT_EQ(expected.size(), kSramMagicSize - 1);
    EXPECT_EQ(std::memcmp(kSramMagic, expected.data(), expected.size()), 0);
    EXPECT_EQ(kSramMagic[kSramMagicSize - 1], 0);
}

TEST(HandheldSramTest, HeaderCheck)
{
    uint8_t wrong[kSramMagicSize];
    std::memcpy(wrong, kSramMagic, kSramMagicSize);
    wrong[5] ^= 1;
    const uint8_t zero[kSramMagicSize] = {};
    struct Case {
        const uint8_t* magic;
        uint32_t slotBits;
        uint32_t lastSlot;
        bool valid;
    };
    // slotBits may use the two low bits, so 0 to 3 pass, and lastSlot may be 0 or 1. They are not
    // matched against each other: last slot 0 is accepted with no slot bit set.
    const Case cases[] = {
        {kSramMagic, 0, 0, true}, {kSramMagic, 1, 0, true}, {kSramMagic, 2, 1, true},
        {kSramMagic, 3, 1, true}, {kSramMagic, 4, 0, false}, {kSramMagic, 0x80000000, 0, false},
        {kSramMagic, 0, 2, false}, {wrong, 0, 0, false},     {zero, 0, 0, false},
        {nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HandheldSramHeaderValid(c.magic, c.slotBits, c.lastSlot), c.valid)
            << c.slotBits << " " << c.lastSlot;
    }
    // The read service reads nothing, so the live image never checks valid.
    EXPECT_FALSE(HandheldCheckSram());
    EXPECT_TRUE(HandheldInitSram());
    EXPECT_FALSE(HandheldCheckSram());
    EXPECT_EQ(HandheldSramGetSlotBits(), 0u);
    EXPECT_EQ(HandheldSramGetLastSlot(), 0u);
}

TEST(HandheldSramTest, ServicesAndErrorFlags)
{
    uint8_t buf[4] = {9, 9, 9, 9};
    HandheldSramRaiseError(4);
    EXPECT_EQ(HandheldSramErrorFlags(), 4);
    // A zero length is refused, yet the call still clears the flag raised before it.
    EXPECT_FALSE(HandheldSramRead(buf, 0, 0));
    EXPECT_EQ(HandheldSramErrorFlags(), 0);
    EXPECT_TRUE(HandheldSramRead(buf, 0, 4));
    EXPECT_EQ(buf[0], 9); // left as it was
    EXPECT_FALSE(HandheldSramWrite(0, buf, 0));
    EXPECT_TRUE(HandheldSramWrite(0, buf, 4));
    for (uint16_t bit : {1, 2, 512}) {
        HandheldSramRaiseError(bit);
    }
    EXPECT_EQ(HandheldSramErrorFlags(), 1 | 2 | 512);
    // A value must be exactly one bit within range: 0 has none, 3 has two, and 1024 and 0x8000 lie
    // too high. Refused values leave the collected flags alone.
    for (uint16_t bad : {0, 3, 1024, 0x8000}) {
        HandheldSramRaiseError(bad);
    }
    EXPECT_EQ(HandheldSramErrorFlags(), 1 | 2 | 512);
    EXPECT_TRUE(HandheldSramSetSlotBit(1, true));
    EXPECT_EQ(HandheldSramErrorFlags(), 0);
    EXPECT_FALSE(HandheldSramSetSlotBit(2, true));
    EXPECT_TRUE(HandheldSramSetLastSlot(1));
    // The slots start 16404 - 40 = 16364 bytes apart. A second stretch of that length ends at
    // 32768 = 0x8000, the full size of the save memory.
    EXPECT_EQ(HandheldSramSlotOffset(0), 40u);
    EXPECT_EQ(HandheldSramSlotOffset(1), 16404u);
}

TEST(HandheldServicesTest, PrintingServicesWriteTheirLine)
{
    struct Case {
        void (*call)();
        const char* line;
    };
    const Case cases[] = {
        {&CpuSet, ">HandheldSystem : CpuSet()\n"},
        {&SoftReset, ">HandheldSystem : SoftReset()\n"},
        {&LZ77UnCompVram, ">HandheldSystem : LZ77UnCompVram()\n"},
        {&SoundDriverVSyncOn, ">HandheldSystem : SoundDriverVSyncOn()\n"},
        {&HandheldNop3, ""},
    };
    for (const Case& c : cases) {
        // Capturing anew for each call ties the output to one service and shows that HandheldNop3
        // prints nothing.
        testing::internal::CaptureStdout();
        c.call();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(MultiBoot(), 0);
    EXPECT_EQ(SoundChannelClear(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              ">HandheldSystem : MultiBoot()\n>HandheldSystem : SoundChannelClear()\n");
}

TEST(HandheldServicesTest, Arithmetic)
{
    EXPECT_EQ(HandheldSquareRoot(0), 0u);
    EXPECT_EQ(HandheldSquareRoot(15), 3u);
    EXPECT_EQ(HandheldSquareRoot(16), 4u);
    EXPECT_EQ(HandheldSquareRoot(0xFFFFFFFF), 65535u);
    // The arguments come as y, then x, and the result is in whole radians cut toward zero: 2.356
    // becomes 2, and below -2.356 becomes -2.
    EXPECT_EQ(HandheldArcTangent2(1, -1), 2);   // 3/4 pi, truncated
    EXPECT_EQ(HandheldArcTangent2(-1, -1), -2);
    EXPECT_EQ(HandheldArcTangent(100), 1);
    EXPECT_EQ(HandheldDivide(7, 2), 3);
    EXPECT_EQ(HandheldDivide(-7, 2), -3);
    EXPECT_EQ(HandheldDivideSwapped(2, 7), 3);
    EXPECT_EQ(HandheldModulo(7, 3), 1);
    EXPECT_EQ(HandheldModuloSwapped(3, 7), 1);
    EXPECT_EQ(HandheldDivide(7, 0), 0);
    EXPECT_EQ(HandheldModulo(7, 0), 0);
    // The quotient 2147483648 does not fit in int32_t, and plain C++ division would be undefined
    // here, so the service answers 0 as it does for a zero divisor.
    EXPECT_EQ(HandheldDivide(INT32_MIN, -1), 0);
    EXPECT_EQ(HandheldNullProc(nullptr, nullptr), nullptr);
}

TEST(HandheldServicesTest, InterruptServices)
{
    auto handler = +[] {};
    // The setter returns the handler now installed, not the one it replaced. An index outside the
    // table, such as 14 or -1, gives null.
    EXPECT_EQ(HandheldSetInterruptHandler(5, handler), handler);
    EXPECT_EQ(HandheldGetInterruptHandler(5), handler);
    EXPECT_EQ(HandheldSetInterruptHandler(14, handler), nullptr);
    EXPECT_EQ(HandheldSetInterruptHandler(-1, handler), nullptr);
    EXPECT_EQ(HandheldGetInterruptHandler(14), nullptr);
    // The handler table outlives this test, so the entry is emptied again.
    HandheldSetInterruptHandler(5, nullptr);
    EXPECT_EQ(HandheldSetInterruptMask(0x2000), 0);
    EXPECT_EQ(HandheldRead16(kHandheldIoBase + kRegInterruptRequest), 0x2000);
    EXPECT_EQ(HandheldDisableInterrupts(1), 0);
    HandheldRestoreInterrupts(0);
}

TEST(HandheldSoundTest, EntryPointsAcceptANullPlayerAndPlayNothing)
{
    // The handle starts non-null so that the null stored by SoundGetPlayer can be seen.
    SoundPlayerHandle player = reinterpret_cast<SoundPlayerHandle>(&player);
    SoundGetPlayer(&player, 0);
    EXPECT_EQ(player, nullptr);
    SoundGetPlayer(nullptr, 1);
    // The field scene's song request, in its order.
    const SoundSongParams p{0x100, 0x7F, 0, 0x40, 0, 0};
    SoundStartSongMode1(player, 12);
    SoundPostStart(player);
    SoundSetTempo(player, p.tempo);
    SoundSetVolume(player, p.volume, kSoundAllTracks);
    SoundSetPitch(player, p.pitch, kSoundAllTracks);
    SoundSetPan(player, p.pan, kSoundAllTracks);
    SoundSetModDepth(player, p.modDepth, kSoundAllTracks);
    SoundSetLfoSpeed(player, p.lfoSpeed, kSoundAllTracks);
    SoundStartSong(player, 1);
    SoundStartSongMode2(player, 2);
    SoundFadeOut(player, 4);
    SoundStopSong(player);
    SoundNop1(37);
    SoundInit();
    EXPECT_FALSE(SoundIsPlaying(player));
    int dummy = 0;
    EXPECT_FALSE(SoundIsPlaying(reinterpret_cast<SoundPlayerHandle>(&dummy)));
    SoundVSyncOn();
    EXPECT_FALSE(SoundIsVSyncOn());
    SoundVSyncOff();
}

TEST(HandheldSpaceTest, OnlyTouchedPagesAreResident)
{
    uint8_t* space = HandheldSpace();
    HandheldWrite32(kHandheldVideoBase + 0x1000, 0x12345678);
    const long page = sysconf(_SC_PAGESIZE);
    // mincore needs a page-aligned start and fills one byte per page, with residency in bit 0. The
    // write above guarantees at least one resident page; pages touched by earlier tests in the
    // process count too.
    std::vector<unsigned char> resident(kHandheldSpaceSize / page);
    ASSERT_EQ(mincore(space, kHandheldSpaceSize, resident.data()), 0);
    size_t count = 0;
    for (unsigned char r : resident) {
        count += r & 1;
    }
    EXPECT_GE(count, 1u);
    EXPECT_LT(count * page, size_t{4} << 20);
}
