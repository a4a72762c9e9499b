/*
 * Stands in for the conversation scene in script tests: each operation a command asks for becomes
 * one line of text in a journal, which a test compares with the lines it expects. Queries leave no
 * line and are answered from public fields that the test sets beforehand. The message operations
 * also store a text, which GetCurrentText hands back to commands that read it. Tests compare whole
 * lines, so the wording and the order of values in each line are part of the contract.
 */
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/talk/cadvscene.h"
#include "sys/string/strconv.h"

namespace convtest {

// The conversation scene as a journal of the operations asked of it, one
// line each, with texts in UTF-8. It is the scene's instance while it
// lives. The test says whether it is ready and whether a text is shown;
// the text it holds after a message id is "#<id>".
class RecordingAdvScene : public CAdvScene {
public:
    RecordingAdvScene() : CAdvScene(StandIn{}) {}

    void Open() override { Note("open"); }
    void OpenImmediate() override { Note("open at once"); }
    void Close() override { Note("close"); }
    // The queries answer from the test's fields and note nothing, so asking repeatedly while a
    // script waits does not fill the journal.
    bool IsReady() const override { return ready; }
    bool IsTextShown() const override { return textShown; }
    void Update(float seconds) override { Note("update " + Number(seconds)); }

    void ShowMessageRaw(std::u16string_view text, float mode) override
    {
        // Assigning to the string copies the characters, so the caller's text need not outlive the
        // call.
        held = text;
        Note("text " + Narrow(text) + " " + Number(mode));
    }
    void ShowMessageScaled(int32_t id, float mode, bool cancelKeepsText) override
    {
        // An id above kLastMessageId is held as kMissingMessageId, while the journal line below
        // keeps the id that was asked for, so a test can check both.
        const int32_t shown = id > kLastMessageId ? kMissingMessageId : id;
        held = u"#" + pel::MultiByteToWide(std::to_string(shown));
        Note("message " + std::to_string(id) + " " + Number(mode) + " " + std::to_string(cancelKeepsText));
    }
    std::u16string GetCurrentText() const override { return held; }
    void ShowMessageWithChoiceTexts(std::u16string_view question,
                                    const std::array<std::u16string, kMaxQuestionChoices>& choices) override
    {
        // Every slot of the array adds its bar, empty ones included, so the number of bars is
        // always kMaxQuestionChoices. The held text is not changed by a question.
        std::string line = "question " + Narrow(question);
        for (const std::u16string& c : choices) {
            line += "|" + Narrow(c);
        }
        Note(line);
    }
    void ShowChoicesText(const std::array<std::u16string, kMaxChoices>& choices) override
    {
        std::string line = "choices ";
        for (const std::u16string& c : choices) {
            line += "|" + Narrow(c);
        }
        Note(line);
    }
    void ShowMessageWithChoices(int32_t question, const std::array<int32_t, kMaxChoices>& choices) override
    {
        // Ids starts with a space, so no separator is added here: question 7 with first choice 1
        // begins "message question 7 1".
        Note("message question " + std::to_string(question) + Ids(choices));
    }
    void ShowChoices(const std::array<int32_t, kMaxChoices>& choices) override
    {
        Note("choice ids" + Ids(choices));
    }
    // std::to_string on a bool writes 1 or 0, not true or false.
    void SetChoiceAutoClose(bool flag) override { Note("reset choices " + std::to_string(flag)); }
    void SetSpeakerNameText(std::u16string_view name, int32_t colour, int32_t side) override
    {
        Note("name " + Narrow(name) + " " + std::to_string(colour) + " " + std::to_string(side));
    }
    void ClearSpeakerText(int32_t side) override { Note("clear name " + std::to_string(side)); }
    void SetPortrait(int32_t portrait, int32_t side) override
    {
        Note("portrait " + std::to_string(portrait) + " " + std::to_string(side));
    }
    void HidePortrait(int32_t side) override { Note("hide portrait " + std::to_string(side)); }
    void SetActiveSpeaker(int32_t side) override { Note("active " + std::to_string(side)); }
    void SetPortraitExpression(int32_t side, int32_t expression) override
    {
        // The side comes first here, as in the call, whereas the portrait line ends with it.
        Note("expression " + std::to_string(side) + " " + std::to_string(expression));
    }
    void SetExpressionShown(bool appear, int32_t side) override
    {
        Note(std::string(appear ? "appear " : "leave ") + std::to_string(side));
    }
    void ShowEmotion(int32_t emotion, const EmotionOffset& offset, int32_t side) override
    {
        // The line gives the emotion, then the x, y and scale of the offset, then the side.
        Note("emotion " + std::to_string(emotion) + " " + Number(offset.x) + " " + Number(offset.y) + " " +
             Number(offset.scale) + " " + std::to_string(side));
    }
    void HideEmotion(int32_t side) override { Note("stop emotion " + std::to_string(side)); }
    void ShowItem(int32_t picture) override { Note("picture " + std::to_string(picture)); }
    void SetSubstitution(int32_t plate, std::u16string_view text) override
    {
        Note("plate " + std::to_string(plate) + " " + Narrow(text));
    }

    // Public, so a test can put a mark of its own between the operations.
    void Note(const std::string& line) { journal.push_back(line); }

    // Ready from the start; a test that wants a script to wait for the scene sets this to false
    // first.
    bool ready = true;
    bool textShown = false;
    // Empty until the first message. Closing the scene does not clear it.
    std::u16string held;
    std::vector<std::string> journal;

private:
    static std::string Narrow(std::u16string_view text) { return pel::WideToMultiByte(text); }
    // A stream drops trailing zeros, so 1.0f is written "1" and 0.5f "0.5", where std::to_string
    // would give "1.000000".
    static std::string Number(float value)
    {
        std::ostringstream s;
        s << value;
        return s.str();
    }
    // Each id is written with a space before it, unused slots included, so the result can be added
    // straight to a word.
    static std::string Ids(const std::array<int32_t, kMaxChoices>& ids)
    {
        std::string line;
        for (int32_t id : ids) {
            line += " " + std::to_string(id);
        }
        return line;
    }
};

} // namespace convtest
