// The keys and pad buttons the README gives a player, read through the
// program's own keyboard hook and the fresh options' bindings.
#include <string>
#include <vector>

#include "inputfixture.h"
#include "storage/save/csystemsavemodel.h"

namespace pel::test {
namespace {

// A fresh game's options.
SystemOption& Options()
{
    static SystemOption options;
    return options;
}

struct KeyMapTest : InputFixture {
    void SetUp() override
    {
        InputFixture::SetUp();
        Options().SetDefaults();
        SetButtonBindingSource({[](int n) { return Options().GetPadBinding(n); },
                                [](int n) { return Options().GetKeyBinding(n); }});
        // As the application system sets it up.
        Pad().m_keyboardHook = EmulatePadFromKeyboard;
    }
    void TearDown() override
    {
        SetFreeFieldControlQuery(nullptr);
        InputFixture::TearDown();
    }
    void Press(const std::vector<uint8_t>& keys, uint16_t buttons = 0, bool triggers = false)
    {
        for (int k = 0; k < 256; ++k) backend.SetKey(static_cast<uint8_t>(k), false);
        for (uint8_t k : keys) backend.SetKey(k, true);
        platform::PadReading r;
        r.buttons = buttons;
        r.leftTrigger = r.rightTrigger = 0;
        if (triggers) r.leftTrigger = r.rightTrigger = 255;
        ConnectPad(r);
        Frame();
    }
    void Release() { Press({}); }
};

constexpr uint8_t kEnter = 0x1C, kBackspace = 0x0E;

TEST_F(KeyMapTest, TitleCharacterMakingAndWindows)
{
    struct Row {
        const char* what;
        std::vector<uint8_t> keys;
        uint16_t pad;
        uint32_t bit;
    };
    const std::vector<Row> rows = {
        {"decide", {kEnter}, platform::kPadA, kPadDecide},
        {"cancel", {kBackspace}, platform::kPadB, kPadCancel},
        {"L1", {0x10 /* Q */}, platform::kPadLeftShoulder, kPadL1},
        {"R1", {0x13 /* R */}, platform::kPadRightShoulder, kPadR1},
        {"up", {}, platform::kPadDpadUp, kPadUp},
        {"left", {}, platform::kPadDpadLeft, kPadLeft},
    };
    for (const Row& row : rows) {
        if (!row.keys.empty()) {
            Release();
            Press(row.keys);
            EXPECT_NE(Pad().GetPressed() & row.bit, 0u) << row.what << " by key";
        }
        Release();
        Press({}, row.pad);
        EXPECT_NE(Pad().GetPressed() & row.bit, 0u) << row.what << " by pad";
    }
    // The cursor keys move the stick: arrows and W A S D alike.
    for (uint8_t key : {uint8_t(0xC8), uint8_t(0x11)}) {
        Release();
        Press({key});
        EXPECT_FLOAT_EQ(Pad().GetAxis(1), -1.0f) << int(key);
    }
    for (uint8_t key : {uint8_t(0xCD), uint8_t(0x20)}) {
        Release();
        Press({key});
        EXPECT_FLOAT_EQ(Pad().GetAxis(0), 1.0f) << int(key);
    }
}

TEST_F(KeyMapTest, TheField)
{
    SetFreeFieldControlQuery([] { return true; });
    struct Row {
        const char* what;
        int button;
        std::vector<uint8_t> keys;
        uint16_t pad;
        bool triggers = false;
    };
    const std::vector<Row> rows = {
        {"farm map", 0, {0x2F /* V */}, platform::kPadBack},
        {"previous tool", 1, {0x10 /* Q */}, platform::kPadDpadLeft},
        {"next tool", 2, {0x13 /* R */}, platform::kPadDpadRight},
        {"call", 3, {0x2E /* C */}, 0, true},
        {"menu page", 4, {0x22 /* G */}, platform::kPadLeftShoulder},
        {"town map", 5, {0x21 /* F */}, platform::kPadStart},
        {"menu", 6, {0x14 /* T */}, platform::kPadY},
        {"act", 7, {}, platform::kPadA},
        {"put away", 8, {kBackspace}, platform::kPadB},
        {"tool", 9, {}, platform::kPadX},
        {"keep facing", 10, {0x39 /* Space */}, 0, true},
        {"run", 11, {0x2A /* left Shift */}, platform::kPadRightShoulder},
        {"menu page", 22, {0x0F /* Tab */}, 0},
        {"menu page", 23, {0x17 /* I */}, 0},
        {"menu page", 24, {0x18 /* O */}, 0},
        {"menu page", 25, {0x19 /* P */}, 0},
    };
    for (const Row& row : rows) {
        if (!row.keys.empty()) {
            Release();
            Press(row.keys);
            EXPECT_TRUE(IsButtonTrigger(row.button)) << row.what << " by key";
        }
        if (row.pad != 0 || row.triggers) {
            Release();
            Press({}, row.pad, row.triggers);
            EXPECT_TRUE(IsButtonTrigger(row.button)) << row.what << " by pad";
        }
    }
    // Enter is the windows' decide, not the field's: there the act is the
    // pad's A or a click on the field.
    Release();
    Press({kEnter});
    EXPECT_FALSE(IsButtonTrigger(7));
    // Walking reads the same keys as the cursor.
    Release();
    Press({0x1E /* A */});
    EXPECT_LT(GetMoveStickVector().z(), -0.99f);
}

} // namespace
} // namespace pel::test
