#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/scene/cruibaseobj.h"

namespace pel {
class CBone;
class CTextInput;
class CUIShopModel;
struct WideName;
} // namespace pel

// How a text field is built.
struct STextInputDesc {
    // The model's node that shows the text.
    int32_t nodeIndex = 0;
    CRUIBaseObj* parent = nullptr;
    pel::CUIShopModel* model = nullptr;
    pel::CBone* backgroundNode = nullptr;
    // -1 leaves the label's own alignment.
    int32_t align = -1;
    int32_t nodeStep = 0;
    std::function<void()> onChanged;
    std::function<void(float)> onCaret;
    std::function<void()> onFinished;
    std::function<void()> onEnter;
    int32_t kind = 0;
    // Null: the play data's name field of the kind.
    pel::WideName* targetBuffer = nullptr;
};

// A text field on a model node, edited through the input method's entry
// or, with the input method in alphanumeric mode, straight from the
// keyboard while it has the focus (its show request). What it holds is
// written into a name field after every change.
class CUITextInputObj : public CRUIBaseObj {
public:
    using StateFn = void (*)(CUITextInputObj& field, float seconds);

    static constexpr int32_t kEmptyMessage = 28000000;
    static constexpr int32_t kInitialMaxLength = 8;
    static constexpr int32_t kCooldownFrames = 51;
    static constexpr int kImeAlphanumericMode = 40;

    CUITextInputObj(CRUIBaseScene* scene, const STextInputDesc& desc);
    ~CUITextInputObj() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;

    // The next frame of the edit state opens an entry.
    void RequestEdit() { editRequested = true; }
    // False while a cancel that left the text empty cools down.
    bool IsReady() const { return stateFn != &CooldownState; }
    void SetKind(int32_t value);
    // The default text again, 8 characters at most from now on.
    void ResetText();

    // The messages of the kind, then its default text, shown and written.
    void SetupTexts();
    // The text into the target buffer, or the play data's name of kinds
    // 0-3 (the player) and 4 (the farm); other kinds write nothing.
    void WriteBack();
    // Keyboard editing of one frame: Backspace, Ctrl+V, typed keys.
    void ReadKeys();
    // Appends the key's character (Shift picks the shifted one); -1 takes
    // the last character away. False when nothing changed.
    bool AppendKeyChar(int32_t keyCode);

    static void EditState(CUITextInputObj& field, float seconds);
    static void CooldownState(CUITextInputObj& field, float seconds);

    // The messages of a kind: {default, prompt}.
    struct KindMessages {
        int32_t defaultMessage;
        int32_t promptMessage;
    };
    static KindMessages MessagesOfKind(int32_t kind);

    CAdvUILabel* GetTextLabel() const { return textLabel; }
    pel::CTextInput* GetEntry() const { return imeEntry.get(); }
    const std::u16string& GetText() const { return text; }
    const std::string& GetTextNarrow() const { return textNarrow; }
    int32_t GetKind() const { return kind; }
    int32_t GetPromptMessage() const { return promptMessage; }
    int32_t GetDefaultMessage() const { return defaultMessage; }
    int32_t GetMaxLength() const { return maxLength; }
    bool IsStarted() const { return started; }
    bool IsEditRequested() const { return editRequested; }
    int32_t GetCooldownFrames() const;

protected:
    void SetState(StateFn fn);
    // The text on the label, laid out at once so the caret follows it.
    void ShowText();
    // The text reduced to what the label's font draws and to maxLength.
    void FilterText();
    // An entry's end: the entry goes and the composing flag with it.
    void EndEntry();

    CAdvUILabel* textLabel = nullptr;
    bool started = false;
    StateFn stateFn = nullptr;
    uint8_t stateWork[128] = {};
    std::unique_ptr<pel::CTextInput> imeEntry;
    bool editRequested = false;
    std::u16string text;
    std::string textNarrow;
    int32_t kind = 0;
    int32_t promptMessage = kEmptyMessage;
    int32_t defaultMessage = kEmptyMessage;
    int32_t maxLength = kInitialMaxLength;
    std::function<void()> onChanged;
    std::function<void(float)> onCaret;
    std::function<void()> onFinished;
    std::function<void()> onEnter;
    pel::WideName* targetBuffer = nullptr;
};
