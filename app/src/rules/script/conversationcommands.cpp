// The conversation commands. Every text goes to the rule layer's message
// window through the field scene, which keeps the script waiting, and to
// the conversation scene, which shows it and is what the player answers.
#include <array>
#include <cstdint>
#include <string>

#include "game/field/ctaskmaingame.h"
#include "game/talk/cadvscene.h"
#include "rules/map/boyobject.h"
#include "rules/map/mapscene.h"
#include "rules/script/commandsupport.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/itemtable.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN::Commands {

namespace {

// Each speed is a template argument of the print commands. The message window gets it with every
// text, the conversation scene only with a message id, as a float; script texts go there in plain
// mode without a speed.
constexpr int32_t kSpeedPlain = 256;
constexpr int32_t kSpeedSlow = 64;
constexpr int32_t kSpeedAtOnce = 0;
// Goes into the parameter where PrintMessageId passes its speed. It equals kSpeedSlow in value but
// is used only by PrintMessageIdForAnswer.
constexpr int32_t kAnswerMode = 64;
// Two texts of the item names that give way to one plate text.
constexpr int32_t kPlateReplacedA = 4002346;
constexpr int32_t kPlateReplacedB = 4002799;
// Put in by PlateMessageId alone; PlateItemName looks its names up by item and does not pass
// through this exchange.
constexpr int32_t kPlateReplacement = 29000694;

using QuestionChoices = std::array<std::u16string, CAdvScene::kMaxQuestionChoices>;
using Choices = std::array<std::u16string, CAdvScene::kMaxChoices>;
using ChoiceIds = std::array<int32_t, CAdvScene::kMaxChoices>;

// May be null, so callers test the result each time. Where a command also drives the field scene,
// that part runs without a conversation scene too.
CAdvScene* Adv() { return CAdvScene::GetInstance(); }

// Script strings are stored in code page 932 and widened here. The index comes off the stack
// signed, so -1 turns into 4294967295 in the cast.
std::u16string ScriptText(cPlayerFarm& p, int32_t index)
{
    return pel::Cp932ToWide(p.GetScriptString(static_cast<uint32_t>(index)));
}

std::u16string MessageOf(int32_t id) { return GetMessageText(static_cast<uint32_t>(id)); }

// What the conversation scene holds after being given message `id`; the
// same text from the message store without a scene.
std::u16string HeldText(const CAdvScene* adv, int32_t id)
{
    // The caller must have shown the message first: the scene returns whatever text it holds at
    // this moment, not the text of `id`.
    if (adv != nullptr) {
        return adv->GetCurrentText();
    }
    // Only ids above kLastMessageId are exchanged; kLastMessageId itself still reads its own text.
    return MessageOf(id > CAdvScene::kLastMessageId ? CAdvScene::kMissingMessageId : id);
}

// Opening and closing.

int32_t Silent(cPlayerFarm& /*p*/) { return 0; }

// Closes the windows and ends the event phase, and lets the script run on. Without a map scene
// nothing is closed, not even the conversation scene. CloseConversation differs in that it only
// resumes the characters and makes the script wait.
int32_t EndConversation(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->CloseWindows();
        if (CAdvScene* adv = Adv()) {
            adv->Close();
        }
        if (CTaskMainGame* task = CTaskMainGame::GetInstance()) {
            task->EndEventPhase();
        }
    }
    return 0;
}

// Command 34 opens and waits, command 475 opens at once and goes on. The return value is the same
// with or without a map scene, so the script's flow does not depend on one being there.
template <bool AtOnce>
int32_t OpenConversation(cPlayerFarm& p)
{
    MAP::MapScene* scene = p.GetMapScene();
    if (scene == nullptr) {
        return AtOnce ? 0 : 1;
    }
    scene->OpenMessageWindow();
    if (CAdvScene* adv = Adv()) {
        if (AtOnce) {
            adv->OpenImmediate();
        } else {
            adv->Open();
        }
    }
    // Without the wait the script goes on while the open is pending.
    return AtOnce ? 0 : 1;
}

// Replaces the rule layer's window, but for the conversation scene it is the same Open as in
// command 34. It returns 1 even when there is no scene.
int32_t ReopenConversation(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->ReplaceMessageWindow();
        if (CAdvScene* adv = Adv()) {
            adv->Open();
        }
    }
    return 1;
}

// Closes the message but leaves the event phase running: the characters are resumed inside the
// event. Ending the phase is left to EndConversation.
int32_t CloseConversation(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->CloseMessage();
        if (CAdvScene* adv = Adv()) {
            adv->Close();
        }
        if (CTaskMainGame* task = CTaskMainGame::GetInstance()) {
            task->ResumeCharactersInEvent();
        }
    }
    return 1;
}

// Printing.

template <int32_t Speed>
int32_t PrintScriptText(cPlayerFarm& p)
{
    // Arguments are taken before the scene is tested, here and in the other commands, so the stack
    // ends up the same whether or not a scene exists.
    const int32_t index = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        const std::u16string text = ScriptText(p, index);
        if (CAdvScene* adv = Adv()) {
            adv->ShowMessageRaw(text, CAdvScene::kModePlain);
        }
        scene->PrintMessage(text.c_str(), Speed);
    }
    return 1;
}

// The id goes to the conversation scene first and the text is then read back from it, so that the
// rule layer's window gets the very text the scene holds.
template <int32_t Speed>
int32_t PrintMessageId(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        CAdvScene* adv = Adv();
        if (adv != nullptr) {
            adv->ShowMessageScaled(id, static_cast<float>(Speed), false);
        }
        // Must follow ShowMessageScaled; read earlier, the scene would still give the text it held
        // before.
        const std::u16string text = HeldText(adv, id);
        scene->PrintMessage(text.c_str(), Speed);
    }
    return 1;
}

// The conversation scene shows nothing; the script still waits for decide
// or cancel.
int32_t PrintScriptTextForAnswer(cPlayerFarm& p)
{
    const int32_t index = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->PrintPrompt(ScriptText(p, index));
    }
    return 1;
}

// Cancel does not close this text, so it answers as soon as it is pressed.
int32_t PrintMessageIdForAnswer(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        CAdvScene* adv = Adv();
        if (adv != nullptr) {
            // The last argument is true here and false in PrintMessageId; it is what sets the
            // answering form apart in the conversation scene.
            adv->ShowMessageScaled(id, static_cast<float>(kAnswerMode), true);
        }
        scene->PrintPrompt(HeldText(adv, id));
    }
    return 1;
}

// Questions and choices. The arguments are in push order, so the last
// choice comes off the stack first.

template <int Count>
int32_t AskScriptQuestion(cPlayerFarm& p)
{
    // Filled from the back to restore push order. If a script pushes 10, 11, 12 for Count 2, the
    // loop takes 12 into slot 1 and 11 into slot 0, and the question is then 10.
    std::array<int32_t, Count> indexes{};
    for (int i = Count - 1; i >= 0; --i) {
        indexes[static_cast<std::size_t>(i)] = p.PopArg();
    }
    const int32_t question = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        // Sized for the largest question whatever Count is; the slots from Count on stay empty
        // strings. Count must not exceed kMaxQuestionChoices.
        QuestionChoices choices;
        for (int i = 0; i < Count; ++i) {
            choices[static_cast<std::size_t>(i)] = ScriptText(p, indexes[static_cast<std::size_t>(i)]);
        }
        const std::u16string text = ScriptText(p, question);
        // The whole array is handed over for three and four choices too, not just for two.
        scene->AskTwoChoices(text, choices);
        if (CAdvScene* adv = Adv()) {
            adv->ShowMessageWithChoiceTexts(text, choices);
        }
    }
    return 1;
}

// Like AskScriptQuestion but without a question text, so it takes exactly Count arguments. A
// script that pushed a question as well would leave it on the stack.
template <int Count>
int32_t OfferScriptChoices(cPlayerFarm& p)
{
    std::array<int32_t, Count> indexes{};
    for (int i = Count - 1; i >= 0; --i) {
        indexes[static_cast<std::size_t>(i)] = p.PopArg();
    }
    if (MAP::MapScene* scene = p.GetMapScene()) {
        Choices choices;
        for (int i = 0; i < Count; ++i) {
            choices[static_cast<std::size_t>(i)] = ScriptText(p, indexes[static_cast<std::size_t>(i)]);
        }
        scene->AskChoices(choices);
        if (CAdvScene* adv = Adv()) {
            adv->ShowChoicesText(choices);
        }
    }
    return 1;
}

// Restores push order and marks the unused slots. With Count 2 and pushes 500, 501 the result is
// 500, 501 and then kNoChoiceId up to kMaxChoices.
template <int Count>
ChoiceIds PopChoiceIds(cPlayerFarm& p)
{
    ChoiceIds ids;
    // The array starts uninitialised, so without this the slots from Count on would hold stray
    // ids.
    ids.fill(CAdvScene::kNoChoiceId);
    for (int i = Count - 1; i >= 0; --i) {
        ids[static_cast<std::size_t>(i)] = p.PopArg();
    }
    return ids;
}

// The rule layer's window gets finished texts while the conversation scene gets the ids and finds
// the texts itself. Both must come from the same `ids`, or the two would offer different answers.
template <int Count>
int32_t AskMessageQuestion(cPlayerFarm& p)
{
    // The choices lie above the question on the stack, so they have to be popped before it.
    const ChoiceIds ids = PopChoiceIds<Count>(p);
    const int32_t question = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        QuestionChoices choices;
        // Stops at Count, so kNoChoiceId is never looked up as a message.
        for (int i = 0; i < Count; ++i) {
            choices[static_cast<std::size_t>(i)] = MessageOf(ids[static_cast<std::size_t>(i)]);
        }
        scene->AskTwoChoices(MessageOf(question), choices);
        if (CAdvScene* adv = Adv()) {
            adv->ShowMessageWithChoices(question, ids);
        }
    }
    return 1;
}

// The question-free form for message ids: Count arguments, texts for the field scene and ids for
// the conversation scene.
template <int Count>
int32_t OfferMessageChoices(cPlayerFarm& p)
{
    const ChoiceIds ids = PopChoiceIds<Count>(p);
    if (MAP::MapScene* scene = p.GetMapScene()) {
        Choices choices;
        for (int i = 0; i < Count; ++i) {
            choices[static_cast<std::size_t>(i)] = MessageOf(ids[static_cast<std::size_t>(i)]);
        }
        scene->AskChoices(choices);
        if (CAdvScene* adv = Adv()) {
            adv->ShowChoices(ids);
        }
    }
    return 1;
}

// Speaker names, faces and portraits. The forms without a side act on
// side 0.

template <bool WithSide>
int32_t PopSide(cPlayerFarm& p)
{
    // The form without a side must not touch the stack, because its script pushed no side; a pop
    // would take a value that belongs to a later instruction.
    return WithSide ? p.PopArg() : 0;
}

// The side is popped second, so scripts push the side first and then the villager. The same order
// holds for the other commands that take a side through PopSide after a value.
template <bool WithSide>
int32_t NameVillager(cPlayerFarm& p)
{
    const int32_t villager = p.PopArg();
    const int32_t side = PopSide<WithSide>(p);
    MAP::MapScene* scene = p.GetMapScene();
    if (scene == nullptr) {
        return 0;
    }
    const VillagerTable& villagers = Data(p).villagers;
    const std::u16string name = villagers.GetName(villager);
    scene->SetSpeakerName(name);
    if (CAdvScene* adv = Adv()) {
        // The villager's kind colours the name: female, male, dwarf.
        adv->SetSpeakerNameText(name, villagers.GetProfileValue(villager), side);
        // Called at once with a step of 0 after a villager's name; ShowName sets its names without
        // this.
        adv->Update(0.0f);
    }
    return 0;
}

// Shared by the script text and message id forms. The side is fixed at 0, so commands 426 and 428
// choose a colour but no side.
void ShowName(cPlayerFarm& p, const std::u16string& name, int32_t colour)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->SetSpeakerName(name);
        if (CAdvScene* adv = Adv()) {
            adv->SetSpeakerNameText(name, colour, 0);
        }
    }
}

// The colour is pushed before the text index. Without one the name gets colour 0.
template <bool WithColour>
int32_t NameScriptText(cPlayerFarm& p)
{
    const int32_t index = p.PopArg();
    const int32_t colour = WithColour ? p.PopArg() : 0;
    // ShowName tests the scene again; testing here as well saves fetching and converting the text
    // when nobody would show it.
    if (p.GetMapScene() != nullptr) {
        ShowName(p, ScriptText(p, index), colour);
    }
    return 0;
}

template <bool WithColour>
int32_t NameMessageId(cPlayerFarm& p)
{
    const int32_t id = p.PopArg();
    const int32_t colour = WithColour ? p.PopArg() : 0;
    if (p.GetMapScene() != nullptr) {
        ShowName(p, MessageOf(id), colour);
    }
    return 0;
}

// Acts on the rule layer's window only. ClearName also clears the text of one side in the
// conversation scene.
int32_t HideName(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->HideSpeakerName();
    }
    return 0;
}

int32_t ClearName(cPlayerFarm& p)
{
    const int32_t side = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->HideSpeakerName();
        if (CAdvScene* adv = Adv()) {
            adv->ClearSpeakerText(side);
        }
    }
    return 0;
}

// The field scene has a single face, so the side matters only to the conversation scene.
template <bool WithSide>
int32_t ShowFace(cPlayerFarm& p)
{
    const int32_t portrait = p.PopArg();
    const int32_t side = PopSide<WithSide>(p);
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->SetFace(static_cast<uint32_t>(portrait));
        if (CAdvScene* adv = Adv()) {
            adv->SetPortrait(portrait, side);
        }
    }
    return 0;
}

int32_t HideFace(cPlayerFarm& p)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->HideFace();
    }
    return 0;
}

// Hides the field scene's one face whatever the side is, and the portrait of the given side in the
// conversation scene.
int32_t HideFaceOfSide(cPlayerFarm& p)
{
    const int32_t side = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->HideFace();
        if (CAdvScene* adv = Adv()) {
            adv->HidePortrait(side);
        }
    }
    return 0;
}

// The field scene is not told of the side, yet without one the command does nothing.
int32_t SetActiveSide(cPlayerFarm& p)
{
    const int32_t side = p.PopArg();
    if (p.GetMapScene() != nullptr) {
        if (CAdvScene* adv = Adv()) {
            adv->SetActiveSpeaker(side);
        }
    }
    return 0;
}

// Goes through the field scene alone, which is given both villager and side.
template <bool WithSide>
int32_t ShowCandidatePortrait(cPlayerFarm& p)
{
    const int32_t villager = p.PopArg();
    const int32_t side = PopSide<WithSide>(p);
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->SetVillagerPortraitSide(villager, side);
    }
    return 0;
}

template <bool WithSide>
int32_t HidePortrait(cPlayerFarm& p)
{
    const int32_t side = PopSide<WithSide>(p);
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->HidePortrait();
        if (CAdvScene* adv = Adv()) {
            adv->SetExpressionShown(false, side);
        }
    }
    return 0;
}

// The empty braces pass a value-initialised EmotionOffset; ShowEmotionAt is the command that sets
// one.
template <bool WithSide>
int32_t ShowEmotion(cPlayerFarm& p)
{
    const int32_t emotion = p.PopArg();
    const int32_t side = PopSide<WithSide>(p);
    if (p.GetMapScene() != nullptr) {
        if (CAdvScene* adv = Adv()) {
            adv->ShowEmotion(emotion, {}, side);
        }
    }
    return 0;
}

// Push order is emotion, x, y, scale: pushes of 3, 10, 20, 1 show emotion 3 with offset 10, 20 and
// scale 1. The numbers become floats as they are, and the side is 0.
int32_t ShowEmotionAt(cPlayerFarm& p)
{
    const int32_t scale = p.PopArg();
    const int32_t y = p.PopArg();
    const int32_t x = p.PopArg();
    const int32_t emotion = p.PopArg();
    if (p.GetMapScene() != nullptr) {
        if (CAdvScene* adv = Adv()) {
            const CAdvScene::EmotionOffset offset{static_cast<float>(x), static_cast<float>(y),
                                                  static_cast<float>(scale)};
            adv->ShowEmotion(emotion, offset, 0);
        }
    }
    return 0;
}

template <bool WithSide>
int32_t StopEmotion(cPlayerFarm& p)
{
    const int32_t side = PopSide<WithSide>(p);
    if (p.GetMapScene() != nullptr) {
        if (CAdvScene* adv = Adv()) {
            adv->HideEmotion(side);
        }
    }
    return 0;
}

// Needs no map scene, unlike the commands above; the conversation scene is enough.
int32_t SetPicture(cPlayerFarm& p)
{
    const int32_t picture = p.PopArg();
    if (CAdvScene* adv = Adv()) {
        adv->ShowItem(picture);
    }
    return 0;
}

int32_t ResetChoices(cPlayerFarm& p)
{
    const int32_t flag = p.PopArg();
    if (CAdvScene* adv = Adv()) {
        // Only a positive flag turns the automatic closing on; 0 and negative values turn it off.
        adv->SetChoiceAutoClose(flag > 0);
    }
    return 0;
}

// Name plates.

void SetPlate(cPlayerFarm& p, int32_t plate, const std::u16string& text)
{
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->SetNamePlate(plate, text);
    }
}

// Push order is plate, number, style. Command 75 has no style argument and uses 0, so it takes two
// values and command 76 three.
template <bool WithStyle>
int32_t PlateNumber(cPlayerFarm& p)
{
    const int32_t style = WithStyle ? p.PopArg() : 0;
    const int32_t number = p.PopArg();
    const int32_t plate = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->SetNamePlateNumber(plate, number, style);
    }
    return 0;
}

int32_t PlateScriptText(cPlayerFarm& p)
{
    const int32_t index = p.PopArg();
    const int32_t plate = p.PopArg();
    if (p.GetMapScene() != nullptr) {
        SetPlate(p, plate, ScriptText(p, index));
    }
    return 0;
}

int32_t PlateMessageId(cPlayerFarm& p)
{
    int32_t id = p.PopArg();
    const int32_t plate = p.PopArg();
    // Exchanged before the lookup, so plates with either id show text 29000694; other ids pass
    // unchanged.
    if (id == kPlateReplacedA || id == kPlateReplacedB) {
        id = kPlateReplacement;
    }
    SetPlate(p, plate, MessageOf(id));
    return 0;
}

// Push order is plate, kind, index. When there is no such animal the plate is not touched and
// keeps what it had.
int32_t PlateAnimalName(cPlayerFarm& p)
{
    const int32_t index = p.PopArg();
    const int32_t kind = p.PopArg();
    const int32_t plate = p.PopArg();
    if (const AnimalRecord* animal = p.GetAnimalRecord(kind, index)) {
        SetPlate(p, plate, animal->GetName());
    }
    return 0;
}

int32_t PlateKeptName(cPlayerFarm& p)
{
    const int32_t plate = p.PopArg();
    const MAP::MapScene* scene = p.GetMapScene();
    // Covers both a missing scene and a scene without a catch record; in either case the plate is
    // left as it is.
    if (const MAP::CatchRecord* kept = scene != nullptr ? scene->PlayerGetCatchRecord() : nullptr) {
        SetPlate(p, plate, kept->name);
    }
    return 0;
}

// Serves commands 374 and 471 alike. Scripts push the plate first and then the item.
int32_t PlateItemName(cPlayerFarm& p)
{
    const int32_t item = p.PopArg();
    const int32_t plate = p.PopArg();
    if (p.GetMapScene() != nullptr) {
        SetPlate(p, plate, ItemTable::GetNameTextById(item));
    }
    return 0;
}

// Numbers must lie below kCount and be claimed by one family only; gaps such as 73 and 74 are
// taken in the control list. The template arguments fix how many values a command pops, so they
// have to match what scripts push for that number.
constexpr Entry kConversation[] = {
    {32, &Silent},
    {33, &EndConversation},
    {34, &OpenConversation<false>},
    {35, &ReopenConversation},
    {36, &CloseConversation},
    {37, &PrintScriptText<kSpeedPlain>},
    {38, &PrintScriptText<kSpeedSlow>},
    {39, &PrintScriptText<kSpeedAtOnce>},
    {40, &PrintMessageId<kSpeedPlain>},
    {41, &PrintMessageId<kSpeedSlow>},
    {42, &PrintMessageId<kSpeedAtOnce>},
    {43, &AskScriptQuestion<2>},
    {44, &AskScriptQuestion<3>},
    {45, &AskScriptQuestion<4>},
    {46, &OfferScriptChoices<2>},
    {47, &OfferScriptChoices<3>},
    {48, &OfferScriptChoices<4>},
    {49, &OfferScriptChoices<5>},
    {50, &OfferScriptChoices<6>},
    {51, &AskMessageQuestion<2>},
    {52, &AskMessageQuestion<3>},
    {53, &AskMessageQuestion<4>},
    {54, &OfferMessageChoices<2>},
    {55, &OfferMessageChoices<3>},
    {56, &OfferMessageChoices<4>},
    {57, &OfferMessageChoices<5>},
    {58, &OfferMessageChoices<6>},
    {59, &NameVillager<false>},
    {60, &NameScriptText<false>},
    {61, &HideName},
    {62, &NameMessageId<false>},
    {63, &ShowFace<false>},
    {64, &HideFace},
    {65, &ShowEmotion<false>},
    {66, &ShowEmotionAt},
    {67, &StopEmotion<false>},
    {68, &ShowCandidatePortrait<false>},
    {69, &HidePortrait<false>},
    {75, &PlateNumber<false>},
    {76, &PlateNumber<true>},
    {77, &PlateScriptText},
    {78, &PlateMessageId},
    {289, &PrintScriptTextForAnswer},
    {290, &PrintMessageIdForAnswer},
    {297, &PlateAnimalName},
    {323, &PlateKeptName},
    {374, &PlateItemName},
    {426, &NameMessageId<true>},
    {427, &NameVillager<true>},
    {428, &NameScriptText<true>},
    {429, &ClearName},
    {430, &ShowFace<true>},
    {431, &SetActiveSide},
    {432, &HideFaceOfSide},
    {433, &ShowEmotion<true>},
    {434, &StopEmotion<true>},
    {435, &ShowCandidatePortrait<true>},
    {436, &HidePortrait<true>},
    {443, &SetPicture},
    {471, &PlateItemName},
    {475, &OpenConversation<true>},
    {476, &ResetChoices},
};

} // namespace

// The span refers to a table with static lifetime, so callers may keep it.
std::span<const Entry> ConversationCommands() { return kConversation; }

} // namespace FARMMAIN::Commands
