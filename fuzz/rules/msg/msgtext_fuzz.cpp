// Message texts are content: any bytes, with any control codes and any
// replacement, must print to an end, never crash or run past the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/runtime/messagedriver.h"
#include "rules/runtime/messagewindow.h"

namespace {

// Refuses every code above 0x7F, so every high byte goes to the replacer.
class NarrowOutput : public MessageDriver::Output {
public:
    bool PutChar(int32_t code) override { return code >= 32 && code < 0x80; }
};

// Answers every other code with a text built from it.
class EchoReplacer : public MessageDriver::Replacer {
public:
    ReplaceResult Replace(int32_t code) override
    {
        ReplaceResult r;
        if ((code & 1) == 0) {
            r.handled = true;
            std::u16string text(static_cast<std::size_t>(code & 0x3F), static_cast<char16_t>(0x3041 + (code & 7)));
            r.text.Assign(text);
        }
        return r;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static const uint16_t kSpeeds[4] = {0, 64, 256, 300};
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    MessageDriver driver;
    driver.SetSpeed(kSpeeds[data[0] & 3]);
    NarrowOutput narrow;
    EchoReplacer replacer;
    MessageDriver::Input reader;
    driver.Start(text.c_str(), &replacer);
    // Every byte is read within a bounded number of steps.
    for (std::size_t i = 0; i < 4 * size + 8 && driver.Step(narrow, reader) != MessageDriver::kIdle; ++i) {
    }

    MessageWindow window;
    MessageWindow::Create(window, data[0] & 3, 31, 0, (data[0] >> 2) % 3, nullptr, nullptr);
    const char* parts[6] = {text.c_str(), text.c_str() + (size - 1) / 2, nullptr, nullptr, nullptr, nullptr};
    MessageWindow::AskChoices(window, parts[0], parts[1], (data[0] & 0x10) ? parts[0] : nullptr, nullptr, nullptr,
                              nullptr, &replacer);
    MessageWindow::AskChoicesWithCaption(window, parts[1], parts[0], parts[1], nullptr, parts[0], &replacer);
    MessageWindow::SetName(window, parts[1]);
    KeyRecord keys;
    SpriteList sprites;
    RegisterBlock registers;
    cTaskList tasks, vsync;
    MessageWindow::OpenNow(window);
    MessageWindow::Update(window, keys, sprites, &registers, &tasks, &vsync, nullptr);
    MessageWindow::Destroy(window);
    return 0;
}
