/*
 * Runs small assembled scripts against the conversation commands and compares what reaches two
 * receivers: adv, a fake conversation scene whose calls are noted in a journal, and scene, the
 * field scene with its message window and requests. RunOnce makes a single pass and returns 1
 * where a script is left waiting; Start and Frames carry a script over several frames. A push
 * after a waiting command marks progress, since its value appears on the stack only when the wait
 * is over. The last test removes the fake and puts a real CAdvScene in its place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <map>

#include "game/talk/cadvscene.h"
#include "game/talk/cmessage.h"
#include "rules/runtime/messagewindow.h"
#include "sys/string/numbertext.h"
#include "rules/state/itemtable.h"
#include "rules/script/commandtable.h"
#include "rules/script/conv/convfixture.h"

using convtest::ConvTest;
using convtest::ScopedTexts;
namespace Commands = FARMMAIN::Commands;
namespace MAP = FARMMAIN::MAP;
using Lines = std::vector<std::string>;

namespace {

TEST(ConversationCommandTest, FamilyIsFiled)
{
    EXPECT_TRUE(Commands::TableIsSound());
    // Looking each entry up by its own number also shows up two handlers filed under one number,
    // since Find could return only one of them.
    for (const Commands::Entry& e : Commands::ConversationCommands()) {
        EXPECT_EQ(Commands::Find(e.number), e.handler) << e.number;
    }
    EXPECT_EQ(Commands::ConversationCommands().size(), 62u);
}

TEST_F(ConvTest, OpeningWaitsForTheConversationScene)
{
    adv->ready = false;
    // The request and the window come in the first frame, but the script stays at call 34 for the
    // next three, because ready is still false.
    Start("call 34\npush 1\nend");
    Frames(1);
    EXPECT_EQ(Request(), MAP::kRequestOpenMessage);
    EXPECT_TRUE(scene->HasMessageWindow());
    EXPECT_EQ(adv->journal, Lines{"open"});
    Frames(3);
    EXPECT_TRUE(Stack().empty());
    adv->ready = true;
    Frames(2);
    EXPECT_EQ(Stack(), std::vector<int32_t>{1});
}

TEST_F(ConvTest, OpenAtOnceGoesOnWhileTheOpenIsPending)
{
    // 475 returns 0: the script goes on in the same run.
    EXPECT_EQ(RunOnce("call 475\npush 7\nend"), 0);
    EXPECT_EQ(Stack(), std::vector<int32_t>{7});
    EXPECT_EQ(scene->GetRequestCode(), MAP::kRequestOpenMessage);
    EXPECT_EQ(adv->journal, Lines{"open at once"});
    EXPECT_EQ(RunOnce("call 34\npush 7\nend"), 1);
    EXPECT_TRUE(Stack().empty());
}

TEST_F(ConvTest, ClosingDestroysTheWindowOnceTheSceneIsReady)
{
    // Counts the calls made to the main task: 36 leads to one resume, while 33 in the next test
    // leads to one event end instead.
    convtest::FakeMainGame task;
    Start("call 34\ncall 36\npush 1\nend");
    Frames(3);
    EXPECT_EQ(Request(), MAP::kRequestCloseMessage);
    EXPECT_TRUE(scene->HasMessageWindow());
    // Set after the close request, so the window has to stay until ready comes back.
    adv->ready = false;
    Frames(2);
    EXPECT_TRUE(scene->HasMessageWindow());
    adv->ready = true;
    Frames(2);
    EXPECT_FALSE(scene->HasMessageWindow());
    EXPECT_EQ(Stack(), std::vector<int32_t>{1});
    EXPECT_EQ(adv->journal, (Lines{"open", "close"}));
    EXPECT_EQ(task.resumes, 1);
    EXPECT_EQ(task.eventEnds, 0);
}

TEST_F(ConvTest, EndingDestroysTheWindows)
{
    convtest::FakeMainGame task;
    Start("call 34\ncall 33\npush 1\nend");
    Frames(3);
    EXPECT_FALSE(scene->HasMessageWindow());
    EXPECT_EQ(Stack(), std::vector<int32_t>{1});
    EXPECT_EQ(adv->journal, (Lines{"open", "close"}));
    EXPECT_EQ(task.eventEnds, 1);
    EXPECT_EQ(task.resumes, 0);
}

TEST_F(ConvTest, PrintsGoToBothPlaces)
{
    ScopedTexts texts({{1000005, u"Stored"}, {28000001, u"Missing"}});
    struct Case {
        std::string source;
        std::string shown;
        std::u16string printed;
        int32_t speed;
    };
    // The two receivers differ. The conversation scene gets 256 for each of 37 to 39, while the
    // window gets 256, 64 and 0; with 40 to 42 both get the same speed. In the last case the
    // conversation scene is given 38000011 as it stands, and the window the fallback 28000001.
    const Case cases[] = {
        {".string \"Hi\"\npush 0\ncall 37", "text Hi 256", u"Hi", 256},
        {".string \"Hi\"\npush 0\ncall 38", "text Hi 256", u"Hi", 64},
        {".string \"Hi\"\npush 0\ncall 39", "text Hi 256", u"Hi", 0},
        {"push 1000005\ncall 40", "message 1000005 256 0", u"#1000005", 256},
        {"push 1000005\ncall 41", "message 1000005 64 0", u"#1000005", 64},
        {"push 38000011\ncall 42", "message 38000011 0 0", u"#28000001", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        adv->journal.clear();
        scene->prints.clear();
        scene->printSpeeds.clear();
        Start("call 34\n" + c.source + "\npush 1\nend");
        Frames(3);
        EXPECT_EQ(Request(), MAP::kRequestPrintMessage);
        EXPECT_EQ(adv->journal, (Lines{"open", c.shown}));
        // As long as adv exists, a message is listed here by its id, as #1000005; the part after
        // the loop gets the text Stored for the same id.
        EXPECT_EQ(scene->prints, std::vector<std::u16string>{c.printed});
        EXPECT_EQ(scene->printSpeeds, std::vector<int32_t>{c.speed});
        Frames(2);
        EXPECT_EQ(Stack(), std::vector<int32_t>{1});
    }
    // Without a conversation scene the window takes the message store's
    // text, 28000001 for ids past the last.
    adv.reset();
    scene->prints.clear();
    Start("push 1000005\ncall 40\npush 38000011\ncall 40\nend");
    Frames(2);
    EXPECT_EQ(scene->prints, (std::vector<std::u16string>{u"Stored", u"Missing"}));
}

TEST_F(ConvTest, WithoutAFieldScenePrintsStillWait)
{
    NoScene();
    // One source serves both kinds: the pushed 0 is a string index for 37, 38, 39 and 289, and a
    // message id for 40, 41, 42 and 290.
    for (const char* command : {"37", "38", "39", "40", "41", "42", "289", "290"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(RunOnce(std::string(".string \"a\"\npush 0\ncall ") + command + "\npush 1\nend"), 1);
        EXPECT_TRUE(Stack().empty());
    }
    EXPECT_TRUE(adv->journal.empty());
}

// Buttons 10 and 11 on pad bits of their own while it lives.
struct AnswerButtons {
    AnswerButtons()
    {
        // Button 10 answers to bit 0x100 and button 11 to 0x200, other buttons to none, so a test
        // can press one answer button alone. The destructor sets an empty source and does not
        // bring back an earlier one.
        pel::SetButtonBindingSource({[](int n) { return n == 10 ? 0x100u : n == 11 ? 0x200u : 0u; },
                                     [](int) { return uint8_t{0}; }});
    }
    ~AnswerButtons() { pel::SetButtonBindingSource({}); }
};

TEST_F(ConvTest, AnswerWaitEndsOnTheAnswerAndItsButton)
{
    AnswerButtons buttons;
    adv->SetAnswerFlags(false, false);
    Press(0);
    Start(".string \"Go?\"\ncall 34\npush 0\ncall 289\nend");
    Frames(3);
    EXPECT_EQ(Request(), MAP::kRequestPrintForAnswer);
    // 289 shows nothing in the conversation scene.
    EXPECT_EQ(adv->journal, Lines{"open"});
    EXPECT_EQ(scene->prints.back(), u"Go?");
    // The button alone does not answer.
    Press(0x200);
    Frames(1);
    EXPECT_EQ(Request(), MAP::kRequestPrintForAnswer);
    // 0x200 is still held from above, so the flag is what was missing. The second flag with button
    // 11 gives 4; the next test sets the first flag with button 10 and gets 5.
    adv->SetAnswerFlags(false, true);
    Frames(1);
    EXPECT_EQ(Stack(), std::vector<int32_t>{4});
}

TEST_F(ConvTest, MessageAnswerWaitsForTheAnswer)
{
    AnswerButtons buttons;
    Start("call 34\npush 9000001\ncall 290\nend");
    Frames(3);
    // 290 sends its message at speed 64 and with a last value of 1, where 40 to 42 send 0.
    EXPECT_EQ(adv->journal, (Lines{"open", "message 9000001 64 1"}));
    EXPECT_EQ(scene->prints.back(), u"#9000001");
    EXPECT_EQ(Request(), MAP::kRequestPrintForAnswer);
    adv->SetAnswerFlags(true, false);
    Press(0x100);
    Frames(1);
    EXPECT_EQ(Stack(), std::vector<int32_t>{5});
}

TEST_F(ConvTest, QuestionWithMissingChoicesAndTheChosenIndex)
{
    for (int32_t cursor : {1, 2}) {
        SCOPED_TRACE(cursor);
        adv->journal.clear();
        scene->questions.clear();
        Start(".string \"Q\"\n.string \"A\"\n.string \"B\"\ncall 34\npush 0\npush 1\npush 2\ncall 43\nend");
        Frames(3);
        EXPECT_EQ(Request(), MAP::kRequestChoice);
        EXPECT_EQ(adv->journal, (Lines{"open", "question Q|A|B||"}));
        EXPECT_EQ(scene->questions, std::vector<std::u16string>{u"Q|A|B||"});
        EXPECT_EQ(scene->GetMessageWindowState(), MessageWindow::kWaitingChoice);
        // Two options: the scene's rows count the question first.
        adv->SetChoiceWindow(1, 2);
        Frames(2);
        EXPECT_TRUE(Stack().empty());
        adv->DecideChoice(cursor);
        Frames(2);
        // Row 0 is the question, so row 1 gives index 0 and row 2 gives index 1.
        EXPECT_EQ(Stack(), std::vector<int32_t>{cursor - 1});
    }
}

TEST_F(ConvTest, ChoiceFormsFillTheMissingOnes)
{
    ScopedTexts texts({{100, u"q"}, {200, u"x"}, {300, u"y"}, {400, u"z"}});
    struct Case {
        std::string source;
        std::string shown;
        std::u16string window;
    };
    // String forms fill up with empty strings and id forms with 38000011, which the window shows
    // as empty. 44 has a question and four choices; 46 has six choices and no question, hence the
    // leading bar in |A|B||||. For 51 and 53 the conversation scene gets seven ids, the window
    // only the question and four choices. Values are used in the order they were pushed, and a
    // string may be used twice.
    const Case cases[] = {
        {"push 0\npush 1\npush 2\npush 0\ncall 44", "question Q|A|B|Q|", u"Q|A|B|Q|"},
        {"push 1\npush 2\ncall 46", "choices |A|B||||", u"|A|B||||"},
        {"push 1\npush 2\npush 0\npush 1\npush 2\npush 0\ncall 50", "choices |A|B|Q|A|B|Q", u"|A|B|Q|A|B|Q"},
        {"push 100\npush 200\npush 300\ncall 51",
         "message question 100 200 300 38000011 38000011 38000011 38000011", u"q|x|y||"},
        {"push 100\npush 200\npush 300\npush 400\npush 200\ncall 53",
         "message question 100 200 300 400 200 38000011 38000011", u"q|x|y|z|x"},
        {"push 200\npush 300\npush 400\ncall 55", "choice ids 200 300 400 38000011 38000011 38000011", u"|x|y|z|||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        adv->journal.clear();
        scene->questions.clear();
        Start(".string \"Q\"\n.string \"A\"\n.string \"B\"\ncall 34\n" + c.source + "\nend");
        Frames(3);
        EXPECT_EQ(Request(), MAP::kRequestChoice);
        EXPECT_EQ(adv->journal, (Lines{"open", c.shown}));
        EXPECT_EQ(scene->questions, std::vector<std::u16string>{c.window});
    }
}

TEST_F(ConvTest, NamesColouredByTheVillagersKind)
{
    const FARMMAIN::VillagerTable& villagers = game.Data().villagers;
    for (int32_t villager : {2, 5, 46}) {
        SCOPED_TRACE(villager);
        adv->journal.clear();
        scene->names.clear();
        // 59 passes 0 as the last value of the name, while 427 takes it from the stack, pushed
        // before the villager. The scripts give no kind: both commands look up the villager's
        // profile value themselves.
        RunOnce("push " + std::to_string(villager) + "\ncall 59\npush 1\npush " + std::to_string(villager) +
                "\ncall 427\nend");
        const std::string name = pel::WideToMultiByte(villagers.GetName(villager));
        const std::string kind = std::to_string(villagers.GetProfileValue(villager));
        EXPECT_EQ(adv->journal,
                  (Lines{"name " + name + " " + kind + " 0", "update 0", "name " + name + " " + kind + " 1", "update 0"}));
        EXPECT_EQ(scene->names.size(), 2u);
    }
    // Makes sure the loop has met a kind other than 0.
    EXPECT_EQ(villagers.GetProfileValue(46), 2);
}

TEST_F(ConvTest, SpeakerCommands)
{
    std::map<uint32_t, std::u16string> known{{700, u"Plate"}, {29000694, u"Sub"}};
    // Digits are messages too: 76 builds its number from these ten texts, so they have to be in
    // the store.
    for (int d = 0; d < 10; ++d) {
        known[WideDigitMessageId(d)] = std::u16string(1, static_cast<char16_t>(u'0' + d));
    }
    ScopedTexts texts(known);
    struct Case {
        std::string source;
        Lines shown;
    };
    // Many commands come in pairs: one form uses 0 for the last value, the other takes it from the
    // stack, pushed first. So push 12, call 63 gives portrait 12 0, and push 1, push 12, call 430
    // gives portrait 12 1. 76 pads to its width: -3 in 4 places becomes two full-width spaces, a
    // full-width minus and 3. Message ids 4002346 and 4002799 both end up at the text of 29000694.
    // 61 and 64 leave no entry in the journal.
    const Case cases[] = {
        {".string \"Bo\"\npush 0\ncall 60", {"name Bo 0 0"}},
        {".string \"Bo\"\npush 3\npush 0\ncall 428", {"name Bo 3 0"}},
        {"push 700\ncall 62", {"name Plate 0 0"}},
        {"push 2\npush 700\ncall 426", {"name Plate 2 0"}},
        {"call 61", {}},
        {"push 1\ncall 429", {"clear name 1"}},
        {"push 12\ncall 63", {"portrait 12 0"}},
        {"push 1\npush 12\ncall 430", {"portrait 12 1"}},
        {"call 64", {}},
        {"push 1\ncall 432", {"hide portrait 1"}},
        {"push 1\ncall 431", {"active 1"}},
        {"call 69", {"leave 0"}},
        {"push 1\ncall 436", {"leave 1"}},
        {"push 3\ncall 65", {"emotion 3 0 0 0 0"}},
        {"push 1\npush 3\ncall 433", {"emotion 3 0 0 0 1"}},
        {"push 4\npush -5\npush 6\npush 50\ncall 66", {"emotion 4 -5 6 50 0"}},
        {"call 67", {"stop emotion 0"}},
        {"push 1\ncall 434", {"stop emotion 1"}},
        {"push 7\npush 42\ncall 75", {"plate 7 42"}},
        {"push 7\npush -3\npush 4\ncall 76", {"plate 7 " + pel::WideToMultiByte(u"\u3000\u3000\uff0d3")}},
        {".string \"Ann\"\npush 2\npush 0\ncall 77", {"plate 2 Ann"}},
        {"push 1\npush 700\ncall 78", {"plate 1 Plate"}},
        {"push 1\npush 4002346\ncall 78", {"plate 1 Sub"}},
        {"push 1\npush 4002799\ncall 78", {"plate 1 Sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        adv->journal.clear();
        // 0 tells that the command does not wait, and the empty stack that it has taken all its
        // values.
        EXPECT_EQ(RunOnce(c.source + "\nend"), 0);
        EXPECT_EQ(adv->journal, c.shown);
        EXPECT_TRUE(Stack().empty());
    }
    // Without a field scene these do nothing.
    NoScene();
    for (const Case& c : cases) {
        adv->journal.clear();
        RunOnce(c.source + "\nend");
        EXPECT_TRUE(adv->journal.empty()) << c.source;
    }
}

TEST_F(ConvTest, PictureAndChoiceResetActWithoutAFieldScene)
{
    NoScene();
    // Unlike the speaker commands, 443 and 476 need only the conversation scene, so their entries
    // appear with no field scene.
    RunOnce("push 3\ncall 443\npush -1\ncall 443\npush 1\ncall 476\npush 0\ncall 476\nend");
    EXPECT_EQ(adv->journal, (Lines{"picture 3", "picture -1", "reset choices 1", "reset choices 0"}));
}

TEST_F(ConvTest, CandidatePortraitOnlyForOneFreeToCourt)
{
    FARMMAIN::RelationRecord* r = game.Data().villagers.GetRelationRecord(2);
    ASSERT_NE(r, nullptr);
    r->SetPoints(25000);
    ASSERT_EQ(game.Data().villagers.GetRelationRecord(4), nullptr);
    // 29 has a relation record and is turned down all the same, so having a record is not enough;
    // 4 is turned down without one.
    ASSERT_NE(game.Data().villagers.GetRelationRecord(29), nullptr);
    for (int32_t villager : {4, 29, 30, 31, 32}) {
        RunOnce("push " + std::to_string(villager) + "\ncall 68\npush 1\npush " + std::to_string(villager) +
                "\ncall 435\nend");
        EXPECT_TRUE(adv->journal.empty()) << villager;
    }
    EXPECT_TRUE(scene->journal.empty());
    // Without a message window only the appear animation.
    RunOnce("push 2\ncall 68\nend");
    EXPECT_EQ(adv->journal, Lines{"appear 0"});
    adv->journal.clear();
    Start("call 34\npush 1\npush 2\ncall 435\nend");
    Frames(3);
    EXPECT_EQ(adv->journal, (Lines{"open", "expression 1 2", "appear 1"}));
    // The face switch off keeps the window's face and the expression.
    adv->journal.clear();
    game.Data().faceSwitch = 0;
    Start("call 34\npush 2\ncall 68\nend");
    Frames(3);
    EXPECT_EQ(adv->journal, (Lines{"open", "appear 0"}));
}

TEST_F(ConvTest, PlatesOfAnimalsAndItems)
{
    RunOnce("push 4\npush 9\npush 0\ncall 297\nend");
    EXPECT_TRUE(adv->journal.empty());
    RunOnce("push 4\npush 0\ncall 374\npush 5\npush 0\ncall 471\nend");
    const std::string item = pel::WideToMultiByte(FARMMAIN::ItemTable::GetNameTextById(0));
    EXPECT_EQ(adv->journal, (Lines{"plate 4 " + item, "plate 5 " + item}));
    // No player object to keep a record.
    adv->journal.clear();
    RunOnce("push 1\ncall 323\nend");
    EXPECT_TRUE(adv->journal.empty());
}

} // namespace

namespace {

// A message store that is always ready.
class ReadyTexts : public CMessage {
public:
    bool IsReady() override { return true; }
    std::u16string GetText(uint32_t id) override
    {
        const auto it = texts.find(id);
        return it != texts.end() ? it->second : u"...?";
    }
    std::map<uint32_t, std::u16string> texts;
};

// The same commands against the real scene (here without its layout): it
// opens, holds the message the window prints, waits for the player and
// runs the choice the window answers from.
TEST_F(ConvTest, TheCommandsDriveTheRealScene)
{
    Press(0);
    ReadyTexts store;
    store.texts = {{1000005, u"Stored"}, {1000006, u"Yes"}, {1000007, u"No"}};
    // The fake has to go first, so that GetInstance finds the real scene, which the assertion
    // checks.
    adv.reset();
    CAdvScene real;
    ASSERT_EQ(CAdvScene::GetInstance(), &real);

    EXPECT_EQ(RunOnce("call 475\npush 7\nend"), 0);
    EXPECT_TRUE(real.IsOpen());
    EXPECT_TRUE(real.IsActive());
    EXPECT_TRUE(real.IsReady());

    scene->prints.clear();
    Start("push 1000005\ncall 40\nend");
    Frames(2);
    EXPECT_EQ(scene->prints, std::vector<std::u16string>{u"Stored"});
    EXPECT_EQ(real.GetCurrentText(), u"Stored");
    EXPECT_EQ(real.GetNarrowText(), "Stored");
    EXPECT_TRUE(real.IsTextShown());
    // Time alone does not finish the message: after five updates it still waits for a press.
    for (int n = 0; n < 5; ++n) real.Update(1.0f / 60.0f);
    EXPECT_FALSE(real.IsReady()) << "the player acknowledges";
    // Held for one update only, then released, so that the same press does not reach the steps
    // that follow.
    Press(0x800);
    real.Update(1.0f / 60.0f);
    Press(0);
    EXPECT_TRUE(real.IsReady());

    Start("push 1000005\npush 1000006\npush 1000007\ncall 51\nend");
    Frames(3);
    EXPECT_EQ(real.GetMode(), CAdvScene::kOpChoices);
    EXPECT_TRUE(real.IsBusy());
    EXPECT_EQ(real.GetCurrentText(), u"Stored");
    real.SetChoiceWindow(3, 2);
    // Row 3 leaves 2 on the stack, one less, as with the fake scene.
    real.DecideChoice(3);
    Frames(2);
    // Frames lets the script take the answer; the real scene is checked as ready only after an
    // Update of its own.
    real.Update(1.0f / 60.0f);
    EXPECT_TRUE(real.IsReady()) << "the window's Advance ends the choice";
    EXPECT_EQ(Stack(), std::vector<int32_t>{2});
}

} // namespace
