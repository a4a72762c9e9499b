/*
 * Drives a text input field inside a headless scene, frame by frame, and checks what reaches its
 * label, the profile names or a target buffer, the pad's flags and the callbacks. Text comes in as
 * messages to an open entry, as key states set on the backend, or from the clipboard of a headless
 * window. Most tests set the input, call Frame so that the pad and then the scene pick it up, and
 * read the field afterwards. The fixture puts the archive, the message texts and the profile in
 * place before the scene and takes them down after it.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <Eigen/Core>

#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "platform/window/headlesswindow.h"
#include "storage/playdata/cplaydata.h"
#include "sys/app/capplication.h"
#include "sys/input/ctextinput.h"
#include "sys/string/widename.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cuitextinputobj.h"
#include "scenefixture.h"

namespace scenetest {
namespace {

// These name key positions, not characters: kKey1 gives 1 or an exclamation mark depending on
// whether kLeftShift is down in the same frame.
constexpr uint8_t kBackspace = 0x0E;
constexpr uint8_t kEnter = 0x1C;
constexpr uint8_t kLeftCtrl = 0x1D;
constexpr uint8_t kLeftShift = 0x2A;
constexpr uint8_t kKey1 = 0x02;
constexpr uint8_t kKeyA = 0x1E;
constexpr uint8_t kKeyV = 0x2F;

// Texts by id, always ready, in the language the test sets.
class FieldTexts : public CMessage {
public:
    // The language is fixed here, so a test that needs another one has to replace the whole
    // object.
    explicit FieldTexts(int language) { m_language = language; }
    bool IsReady() override { return true; }
    std::u16string GetText(uint32_t id) override
    {
        // An id without an entry gives an empty text. The kinds whose default id is 28000000 rely
        // on this to start empty.
        auto it = texts.find(id);
        return it != texts.end() ? it->second : u"";
    }
    std::map<uint32_t, std::u16string> texts;
};

// Node 0 the text node, node 1 its colour node.
pel::uilayout::Layout FieldLayout()
{
    // AddNode hands out the indices in call order. The text node has to come first because
    // MakeField passes nodeIndex 0.
    pel::uilayout::Layout l;
    l.AddMesh(l.AddNode("pos_txt_name"), {0, 0, 0}, {2, 1, 0});
    l.AddMesh(l.AddNode("name_colour"), {0, 0, 0}, {2, 1, 0},
              {{"BaseColor", {1.0f, 1.0f, 1.0f, 1.0f}}, {"BaseAlpha", {1.0f}}});
    return l;
}

// The application's one window, headless, for the clipboard.
pel::platform::HeadlessWindowSystem* AppWindow()
{
    // The initialiser runs once, so every later call gets the same window. The raw pointer is
    // taken before the move gives the object away, and the window system is installed before Init
    // and CreateAppWindow so that both work on the headless one.
    static pel::platform::HeadlessWindowSystem* window = [] {
        auto hw = std::make_unique<pel::platform::HeadlessWindowSystem>();
        pel::platform::HeadlessWindowSystem* raw = hw.get();
        pel::CApplication& app = pel::GetAppWindow();
        app.UseWindowSystem(std::move(hw));
        app.Init();
        app.CreateAppWindow(pel::platform::kDefaultPos, pel::platform::kDefaultPos, 1280, 720);
        return raw;
    }();
    return window;
}

// Keeps the newest field in reach together with all it depends on. The counters are shared by
// every field a test makes and MakeField does not reset them, so a second field adds to the counts
// of the first.
class TextFieldTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData("field.zem", 0, FieldLayout().Build()));
        // The archive has to be on disk before CArc is built from its path, since the load is
        // asserted right after construction.
        content_test::WriteBytes(dir / "loose" / "field.arc", b.Build());
        fieldArc = std::make_unique<pel::CArc>(pel::GetResourcePath("field.arc", false));
        ASSERT_TRUE(fieldArc->IsLoaded());
        // The manager gets a plain pointer while fieldArc keeps the ownership, so TearDown must
        // remove it before the archive is deleted.
        pel::CArcMng::GetInstance()->AddArc(fieldArc.get());
        texts = std::make_unique<FieldTexts>(0);
        // The default text id is 28000123 plus the kind, so kind 3 reads 28000126. Kinds 4 and 5
        // use 28000000 instead, which is why 28000127 and 28000128 get no text.
        for (int32_t kind = 0; kind <= 26; ++kind) {
            if (kind == 4 || kind == 5) continue;
            texts->texts[uint32_t(28000123 + kind)] = u"Ann";
        }
        texts->texts[28000113] = u"Your name?";
        playdata = std::make_unique<CPlaydata>();
        scene = std::make_unique<TestScene>();
        // The first update runs the scene's one-time load step while it has no objects, so fields
        // added later see ordinary frames only.
        scene->Update(0.0f);
        model = scene->LoadModel("field.zem", 0);
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override
    {
        // The scene may hold a second reference to the field, in which case the field dies with
        // the scene. Profile and texts are reset after both, so they still stand while a field is
        // being destroyed.
        field.reset();
        scene.reset();
        playdata.reset();
        texts.reset();
        pel::CArcMng::GetInstance()->RemoveArc(fieldArc.get());
        fieldArc.reset();
        SceneTest::TearDown();
    }

    // A field of the kind in the scene's objects, counting its callbacks.
    CUITextInputObj& MakeField(int32_t kind, pel::WideName* target = nullptr)
    {
        STextInputDesc d;
        d.nodeIndex = 0;
        d.model = model;
        d.kind = kind;
        // With null the kind decides which profile name is written, if any.
        d.targetBuffer = target;
        // The callbacks capture the fixture, so the field must not outlive it. TearDown sees to
        // that by resetting field and scene.
        d.onChanged = [this] { ++changed; };
        d.onFinished = [this] { ++finished; };
        d.onEnter = [this] { ++entered; };
        d.onCaret = [this](float x) {
            ++carets;
            caretX = x;
        };
        // Assigning here drops only the fixture's reference to an earlier field. That one stays
        // among the scene's objects until RemoveObject is called or the scene ends.
        field = std::make_shared<CUITextInputObj>(scene.get(), d);
        scene->AddObject(field);
        return *field;
    }
    // One frame with these keys down.
    void Frame(std::initializer_list<uint8_t> keys = {})
    {
        // Clearing first makes the list the whole keyboard state of the frame. A key named in two
        // calls in a row counts as held, and a Frame without it in between releases it, so that
        // the next press is a new one.
        backend.ClearKeys();
        for (uint8_t k : keys) backend.SetKey(k, true);
        // The pad has to read the keyboard before the scene updates, or the field would work with
        // the keys of the frame before.
        Pad().UpdateKeyboard();
        scene->Update(1.0f / 60.0f);
    }
    // A field with an entry open (the first frame has run).
    CUITextInputObj& OpenEntry(int32_t kind, pel::WideName* target = nullptr)
    {
        CUITextInputObj& f = MakeField(kind, target);
        // RequestEdit only asks for the entry; it is open after the next frame. The check is an
        // EXPECT because an ASSERT cannot be used in a function that returns a value.
        f.RequestEdit();
        Frame();
        EXPECT_NE(f.GetEntry(), nullptr);
        return f;
    }
    PlayerProfile& Profile() { return playdata->Profile(); }

    std::unique_ptr<pel::CArc> fieldArc;
    std::unique_ptr<FieldTexts> texts;
    std::unique_ptr<CPlaydata> playdata;
    std::unique_ptr<TestScene> scene;
    // Borrowed from the scene, so it must not be used once the scene is gone.
    pel::CUIShopModel* model = nullptr;
    std::shared_ptr<CUITextInputObj> field;
    int changed = 0;
    int finished = 0;
    int entered = 0;
    int carets = 0;
    // The x of the latest caret report; it means nothing while carets is 0.
    float caretX = 0.0f;
};

TEST_F(TextFieldTest, TheKindPicksTheDefaultTextAndThePrompt)
{
    const struct {
        int32_t kind;
        int32_t defaultMessage;
        int32_t prompt;
    } rows[] = {
        {0, 28000123, 28000113},  {2, 28000125, 28000113},  {3, 28000126, 28000113}, {4, 28000000, 28000114},
        {5, 28000000, 28000115},  {6, 28000129, 28000116},  {10, 28000133, 28000116}, {26, 28000149, 28000116},
        {27, 28000000, 28000117}, {50, 28000000, 28000117}, {90, 28000000, 28000117}, {91, 28000000, 28000119},
        {92, 28000000, 28000119}, {93, 28000000, 28000118}, {94, 28000000, 28000000}, {-1, 28000000, 28000000},
    };
    CUITextInputObj& f = MakeField(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // No frame runs in this loop, so SetKind itself has to bring the text and the label up to
        // date.
        f.SetKind(row.kind);
        EXPECT_EQ(f.GetKind(), row.kind);
        EXPECT_EQ(f.GetDefaultMessage(), row.defaultMessage);
        EXPECT_EQ(f.GetPromptMessage(), row.prompt);
        EXPECT_EQ(f.GetMaxLength(), 8);
        EXPECT_EQ(f.GetText(), texts->GetText(uint32_t(row.defaultMessage)));
        ASSERT_NE(f.GetTextLabel(), nullptr);
        EXPECT_EQ(f.GetTextLabel()->m_text, f.GetText());
    }
}

TEST_F(TextFieldTest, AConfirmedEntryIsAppendedCutAndWrittenIntoTheProfileName)
{
    CUITextInputObj& f = OpenEntry(0);
    EXPECT_TRUE(f.IsStarted());
    EXPECT_EQ(f.GetText(), u"Ann");
    EXPECT_EQ(Profile().playerName.Get(), u"Ann") << "the first frame writes the default text";
    pel::CTextInput* entry = f.GetEntry();
    EXPECT_EQ(entry->GetInitialText(), "Ann");
    EXPECT_EQ(entry->GetPromptText(), "Your name?");
    EXPECT_EQ(entry->GetMaxLength(), 8);
    EXPECT_EQ(entry->GetMode(), 5);
    EXPECT_TRUE(Pad().m_hookDisabled);

    // The message carries only the new characters, not the initial text: "Ann" and "ie" make
    // "Annie". The field takes the result over in the next frame.
    pel::CTextInput::OnImeMessage(pel::CTextInput::kChar, "ie");
    Frame();
    EXPECT_EQ(f.GetEntry(), nullptr);
    EXPECT_FALSE(f.IsEditRequested());
    EXPECT_EQ(f.GetText(), u"Annie");
    EXPECT_EQ(f.GetTextNarrow(), "Annie");
    EXPECT_EQ(f.GetTextLabel()->m_text, u"Annie");
    EXPECT_EQ(Profile().playerName.Get(), u"Annie");
    EXPECT_EQ(Profile().farmName.Get(), std::u16string(CPlaydata::kDefaultFarmName));
    // The default text written in the first frame does not count as a change; only the confirmed
    // entry does.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(finished, 1);

    // A second entry: the result goes after the text, then the cut to 8.
    f.RequestEdit();
    Frame();
    ASSERT_NE(f.GetEntry(), nullptr);
    EXPECT_EQ(f.GetEntry()->GetInitialText(), "Annie");
    // Five characters after five make "AnnieMarie", and the cut to 8 leaves "AnnieMar".
    pel::CTextInput::OnImeMessage(pel::CTextInput::kChar, "Marie");
    Frame();
    EXPECT_EQ(f.GetText(), u"AnnieMar");
    EXPECT_EQ(Profile().playerName.Get(), u"AnnieMar");
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(finished, 2);
}

TEST_F(TextFieldTest, EachKindWritesItsOwnNameOrTheTargetBuffer)
{
    const struct {
        int32_t kind;
        bool player;
        bool farm;
    } rows[] = {{1, true, false}, {3, true, false}, {4, false, true}, {5, false, false}, {30, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // Markers are set again for each row, so a name left by an earlier row cannot pass for a
        // write. Kind 1 turns P into "AnnZed" and leaves F; kind 4 starts empty and turns F into
        // "Zed".
        Profile().playerName.Set(u"P");
        Profile().farmName.Set(u"F");
        CUITextInputObj& f = OpenEntry(row.kind);
        pel::CTextInput::OnImeMessage(pel::CTextInput::kChar, "Zed");
        Frame();
        const std::u16string written = f.GetText();
        EXPECT_EQ(Profile().playerName.Get(), row.player ? written : u"P");
        EXPECT_EQ(Profile().farmName.Get(), row.farm ? written : u"F");
        // Without this the field would still be updated during the frames of the next row.
        scene->RemoveObject(field.get());
    }
    // A target buffer takes the text instead of the profile.
    Profile().playerName.Set(u"P");
    pel::WideName target;
    OpenEntry(0, &target);
    pel::CTextInput::OnImeMessage(pel::CTextInput::kChar, "s");
    Frame();
    EXPECT_EQ(target.Get(), u"Anns");
    EXPECT_EQ(Profile().playerName.Get(), u"P");
}

TEST_F(TextFieldTest, ADefaultTextOfSeventyUnitsWritesItsFirstSixtyFourAndAZero)
{
    // Changed before the field is made, so that the long text is the default it starts with.
    texts->texts[28000123] = std::u16string(70, u'x');
    CUITextInputObj& f = MakeField(0);
    Frame();
    // The field keeps all 70 units although its maximum length is 8: the default text is not cut
    // to it. Only the copy in the profile stops at 64.
    EXPECT_EQ(f.GetText().size(), 70u);
    // The name holds its characters twice, in 16-bit and in 32-bit units. Both arrays are filled
    // together and each needs its own zero at index 64.
    pel::WideName& name = Profile().playerName;
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(name.text[i], u'x') << i;
        EXPECT_EQ(name.wide[i], uint32_t{u'x'}) << i;
    }
    EXPECT_EQ(name.text[64], 0);
    EXPECT_EQ(name.wide[64], 0u);
}

TEST_F(TextFieldTest, ACancelThatLeavesTheTextEmptyCoolsDownForFiftyOneFrames)
{
    CUITextInputObj& f = OpenEntry(4);
    EXPECT_EQ(f.GetText(), u"");
    // The cancel is noticed in the next frame, which reports the end of the entry but no change.
    f.GetEntry()->Cancel();
    Frame();
    EXPECT_EQ(f.GetEntry(), nullptr);
    EXPECT_FALSE(f.IsEditRequested());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(changed, 0);
    // Each pass checks before it runs its frame, so the field is still not ready after 50 frames
    // and becomes ready with the 51st. The frame that handled the cancel is not among them.
    for (int frame = 1; frame <= 51; ++frame) {
        EXPECT_FALSE(f.IsReady()) << frame;
        Frame();
    }
    EXPECT_TRUE(f.IsReady());
    EXPECT_EQ(f.GetCooldownFrames(), 0) << "the edit state starts with a cleared work area";

    // A cancel that keeps a text leaves the field ready.
    CUITextInputObj& g = OpenEntry(0);
    g.GetEntry()->Cancel();
    Frame();
    EXPECT_TRUE(g.IsReady());
    EXPECT_EQ(g.GetText(), u"Ann");
    // One from each field, as both count into the same fixture.
    EXPECT_EQ(finished, 2);
}

TEST_F(TextFieldTest, BackspaceOnAnEmptyTextStillWritesBackAndReportsAChange)
{
    pel::WideName target;
    target.Set(u"old");
    CUITextInputObj& f = MakeField(4, &target);
    // This gives the field the focus, without which it reads no keys.
    f.RequestShow(true);
    Frame();
    EXPECT_EQ(target.Get(), u"") << "the first frame writes the empty default";
    // The field's text is empty already, so filling the buffer by hand is the only way to see that
    // Backspace writes it again.
    target.Set(u"old");
    Frame({kBackspace});
    EXPECT_EQ(f.GetText(), u"");
    EXPECT_EQ(target.Get(), u"");
    EXPECT_EQ(changed, 1);
    // -1 stands for Backspace and gives false when there is nothing to remove. The frame above
    // reported a change all the same, so a change report does not prove that the text differs.
    EXPECT_FALSE(f.AppendKeyChar(-1));
}

TEST_F(TextFieldTest, WhileComposingBackspaceRemovesNothing)
{
    CUITextInputObj& f = OpenEntry(0);
    f.RequestShow(true);
    pel::CTextInput::OnImeMessage(pel::CTextInput::kStartComposition, nullptr);
    Frame({kBackspace});
    EXPECT_TRUE(Pad().m_arrowsDisabled) << "the composing flag reaches the pad";
    EXPECT_EQ(f.GetText(), u"Ann");
    EXPECT_EQ(changed, 1) << "a Backspace still counts as a change";
    // An empty composition text ends the composing state. The frame without keys carries that to
    // the pad and also releases Backspace, so that the next press is a new one.
    pel::CTextInput::OnImeMessage(pel::CTextInput::kComposition, "");
    Frame();
    EXPECT_FALSE(Pad().m_arrowsDisabled);
    Frame({kBackspace});
    EXPECT_EQ(f.GetText(), u"An");
    EXPECT_EQ(Profile().playerName.Get(), u"An");
    EXPECT_EQ(changed, 2);
}

TEST_F(TextFieldTest, TypedKeysShiftAndPasteInAlphanumericMode)
{
    pel::platform::HeadlessWindowSystem* window = AppWindow();
    // The characters expected below belong to this mode, so the test stops here if the window
    // reports another.
    ASSERT_EQ(pel::GetAppWindow().GetImeMode(), 40);
    CUITextInputObj& f = MakeField(4);
    f.RequestShow(true);
    Frame();
    Frame({kKey1});
    EXPECT_EQ(f.GetText(), u"1");
    // Releases the 1 key; without this frame the next one would find it held and type nothing.
    Frame();
    Frame({kLeftShift, kKey1});
    EXPECT_EQ(f.GetText(), u"1!");
    Frame();
    Frame({kKeyA});
    EXPECT_EQ(f.GetText(), u"1!a");
    EXPECT_EQ(Profile().farmName.Get(), u"1!a");
    // One change for each character; holding Shift adds none.
    EXPECT_EQ(changed, 3);
    // A held key types once until its repeat starts.
    Frame({kKeyA});
    EXPECT_EQ(f.GetText(), u"1!a");
    EXPECT_EQ(changed, 3);

    window->SetClipboardText(std::string("Bo"));
    Frame({kLeftCtrl, kKeyV});
    EXPECT_EQ(f.GetText(), u"1!aBo");
    EXPECT_EQ(changed, 4);
    // Nothing on the clipboard pastes nothing, not the last paste again.
    window->SetClipboardText(std::nullopt);
    // V is let go while Ctrl stays down, which makes the next V a new press.
    Frame({kLeftCtrl});
    Frame({kLeftCtrl, kKeyV});
    EXPECT_EQ(f.GetText(), u"1!aBo");
    // Typing past the maximum length is cut.
    window->SetClipboardText(std::string("123456"));
    Frame({kLeftCtrl});
    Frame({kLeftCtrl, kKeyV});
    EXPECT_EQ(f.GetText(), u"1!aBo123");

    // Without the focus the keys do nothing.
    f.RequestShow(false);
    Frame({kBackspace});
    EXPECT_EQ(f.GetText(), u"1!aBo123");
}

TEST_F(TextFieldTest, AppendKeyCharTakesTheShiftedTableWithShift)
{
    CUITextInputObj& f = MakeField(4);
    Frame();
    // Called directly, it works without the focus and changes the text at once, with no frame
    // needed.
    EXPECT_TRUE(f.AppendKeyChar(0x10));
    EXPECT_FALSE(f.AppendKeyChar(kEnter)) << "a key without a character";
    EXPECT_FALSE(f.AppendKeyChar(0x39));
    backend.SetKey(kLeftShift, true);
    // AppendKeyChar takes only the key, so Shift has to reach it through the pad's keyboard state.
    Pad().UpdateKeyboard();
    EXPECT_TRUE(f.AppendKeyChar(0x10));
    EXPECT_TRUE(f.AppendKeyChar(0x35));
    EXPECT_EQ(f.GetText(), u"qQ?");
    EXPECT_TRUE(f.AppendKeyChar(-1));
    EXPECT_EQ(f.GetText(), u"qQ");

    // A character of two units goes whole.
    pel::WideName target;
    OpenEntry(5, &target);
    // The four bytes after the a are U+1F600 in UTF-8, which takes two units in UTF-16. The text
    // is three units long, and removing just one would leave half a character behind.
    pel::CTextInput::OnImeMessage(pel::CTextInput::kChar, "a\xF0\x9F\x98\x80");
    Frame();
    ASSERT_EQ(field->GetText(), u"a\U0001F600");
    EXPECT_TRUE(field->AppendKeyChar(-1));
    EXPECT_EQ(field->GetText(), u"a");
}

TEST_F(TextFieldTest, EnterCallsOnEnterInsteadOfReadingKeys)
{
    CUITextInputObj& f = MakeField(4);
    Frame({kEnter});
    EXPECT_EQ(entered, 0) << "only while the field has the focus";
    f.RequestShow(true);
    // Releases Enter, so that the next frame sees a new press while the field has the focus.
    Frame();
    const int caretsBefore = carets;
    // Both keys go down together, and Enter wins: the 1 is not typed.
    Frame({kEnter, kKey1});
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(f.GetText(), u"");
    EXPECT_EQ(carets, caretsBefore) << "no caret on the Enter frame";
    Frame({kEnter, kKey1});
    EXPECT_EQ(entered, 1) << "a held Enter calls once";
}

TEST_F(TextFieldTest, TheCaretAndTheInputWindowFollowTheEndOfTheText)
{
    CUITextInputObj& f = OpenEntry(0);
    f.RequestShow(true);
    Frame();
    ASSERT_GT(carets, 0);
    Eigen::Matrix4f end;
    f.GetTextLabel()->GetTextEndMatrix(end);
    // Column 3 of the matrix is its translation, so row 0 there is the x where the text ends.
    EXPECT_FLOAT_EQ(caretX, end(0, 3));
    Eigen::Vector4f screen;
    scene->GetCamera().MatrixOriginToScreen(screen, end);
    pel::CTextInput::OnImeMessage(pel::CTextInput::kStartComposition, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(backend.GetTextInputRect(x, y));
    // The offset of 16 and 24 is added before the cast drops the fraction. The order matters left
    // of zero: -0.5 gives 15, while casting first would give 16.
    EXPECT_EQ(x, static_cast<int>(screen.x() + 16.0f));
    EXPECT_EQ(y, static_cast<int>(screen.y() + 24.0f));
}

TEST_F(TextFieldTest, TheEntryModeFollowsTheMessageLanguage)
{
    // The old texts go before the new ones are built. Assigning directly would have two message
    // objects alive for a moment.
    texts.reset();
    texts = std::make_unique<FieldTexts>(1);
    CUITextInputObj& f = OpenEntry(4);
    EXPECT_EQ(f.GetEntry()->GetMode(), 2);
}

TEST_F(TextFieldTest, TheDestructorClearsTheTextEntryFlag)
{
    OpenEntry(0);
    ASSERT_TRUE(Pad().m_hookDisabled);
    pel::CTextInput::OnImeMessage(pel::CTextInput::kStartComposition, nullptr);
    Frame();
    ASSERT_TRUE(Pad().m_arrowsDisabled);
    // The scene and the fixture each hold the field, so both have to let go before its destructor
    // runs.
    scene->RemoveObject(field.get());
    field.reset();
    EXPECT_FALSE(Pad().m_hookDisabled);
    EXPECT_FALSE(Pad().m_arrowsDisabled) << "no entry is left composing";
    // The entry goes with its field although it was neither confirmed nor cancelled.
    EXPECT_EQ(pel::CTextInput::GetInstance(), nullptr);
}

TEST_F(TextFieldTest, ResetTextGoesBackToTheDefault)
{
    CUITextInputObj& f = OpenEntry(0);
    pel::CTextInput::OnImeMessage(pel::CTextInput::kChar, "ie");
    Frame();
    ASSERT_EQ(f.GetText(), u"Annie");
    // Takes effect without a frame, and on all three places: the field, its label and the profile.
    f.ResetText();
    EXPECT_EQ(f.GetText(), u"Ann");
    EXPECT_EQ(f.GetTextLabel()->m_text, u"Ann");
    EXPECT_EQ(Profile().playerName.Get(), u"Ann");
}

} // namespace
} // namespace scenetest
