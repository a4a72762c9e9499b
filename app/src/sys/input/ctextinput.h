#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/csingleton.h"

namespace pel {

// One text entry through the input method. A text field creates it when
// the player starts typing, polls it every frame and deletes it when the
// entry ends; the window thread hands it the input-method events through
// OnImeMessage. The shared fields are handed over under one lock.
class CTextInput : public CSingleton<CTextInput> {
public:
    // Input-method events of the window procedure.
    enum Message : uint32_t {
        kStartComposition = 0x010D,
        kEndComposition = 0x010E,
        // The text being composed; an empty text ends the composition without a result.
        kComposition = 0x010F,
        // Typed text: a finished composition whose result is the text.
        kChar = 0x0286,
    };

    CTextInput();
    ~CTextInput() override;

    bool Open();
    void SetMode(int mode) { m_mode = mode; }
    void SetPromptText(const std::u16string& text);
    void SetInitialText(const std::u16string& text);
    void SetResultText(const std::u16string& text);
    void FinishEntry();
    // Ends the entry without a result, as a dismissed input window does:
    // the state reads 2 (cancelled), the result is empty.
    void Cancel();
    void SetMaxLength(int length) { m_maxLength = length; }
    int GetMaxLength() const { return m_maxLength; }
    int GetEntryState() const { return m_entryState; }
    int GetMode() const { return m_mode; }
    const std::string& GetPromptText() const { return m_prompt; }
    const std::string& GetInitialText() const { return m_initial; }

    // Shared with the window thread.
    int GetResultState();
    std::u16string GetResultTextWide();
    std::string GetResultText();
    bool IsComposing();
    void SetCompositionPoint(float x, float y, float z = 0.0f);

    // Window thread: one input-method event (`utf8` is the event's text,
    // null for none) for the live text input, if any. Always false.
    static bool OnImeMessage(uint32_t message, const char* utf8);
    // Window thread: the window lost the focus.
    static void OnFocusLost();

private:
    void StartComposition();
    void TakeResult(const char* utf8);

    int32_t m_resultState = 0;
    int32_t m_bufferSize = 4096;
    std::vector<uint8_t> m_buffer;
    int32_t m_maxLength = 0;
    std::string m_result;
    std::u16string m_resultWide;
    std::string m_prompt;
    std::string m_initial;
    int32_t m_mode = 0;
    int32_t m_entryState = 0;
    float m_point[3] = {};
    bool m_composing = false;
};

} // namespace pel
