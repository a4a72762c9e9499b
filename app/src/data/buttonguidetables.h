#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

// What the button guide shows and which key pictures stand for the pad
// buttons while the keyboard is in use. Filled before start-up; nothing
// writes them afterwards.

// One caption of the guide with the pad glyphs (0-18) and keyboard key
// icons (0-102) in front of it. An item without keys shows the keyboard
// defaults of its pad glyphs instead.
struct ButtonGuideItem {
    int32_t labelMessageId = 0;
    std::vector<int32_t> padGlyphs;
    std::vector<int32_t> keyIcons;
};

inline constexpr int32_t kButtonGuideItemCount = 40;
inline constexpr int32_t kButtonGuideTypeCount = 64;
inline constexpr int32_t kPadGlyphCount = 19;
// The guide type a guide starts with.
inline constexpr int32_t kDefaultButtonGuideType = 27;

extern const std::array<ButtonGuideItem, kButtonGuideItemCount> ButtonGuideItems;
// By guide type: the items the bar shows, in list order.
extern const std::array<std::vector<int32_t>, kButtonGuideTypeCount> ButtonGuideLayouts;
// By pad glyph: the keyboard keys that stand for it.
extern const std::array<std::vector<int32_t>, kPadGlyphCount> GlyphDefaultKeyIcons;

// By keyboard scan code (250 and 251: the pointer presses the main game
// binds): the key icon that shows it, in ascending order of code.
extern std::map<uint8_t, int32_t> ScanCodeKeyIcons;
// The icon of a stored scan code; a code the map lacks is added with icon
// 0 and shows icon 0. Game thread only.
int32_t FindOrAddScanCodeKeyIcon(uint8_t code);
