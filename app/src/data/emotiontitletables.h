#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The presentation constants of the conversation's emotion effects and of
// the title: plain data, so this area links nothing above it.

// One animation clip of a layout: a frame range, looping or not.
struct PresentationClip {
    std::string_view name;
    float start = 0.0f;
    float end = 0.0f;
    bool loop = false;
};

// An emotion effect over a speaker's picture: its model, its sound and its
// "Appear", "Repeat" and "Leave" clips in that order.
struct EmotionEffectRow {
    std::string_view modelFile;
    int32_t seId = 0;
    std::span<const PresentationClip> clips;
};

namespace emotiontables {
inline constexpr PresentationClip kJoy[] = {{"Appear", 40, 120, false}, {"Repeat", 120, 240, true}, {"Leave", 240, 240, false}};
inline constexpr PresentationClip kAnger[] = {{"Appear", 0, 30, false}, {"Repeat", 30, 110, true}, {"Leave", 110, 130, false}};
// Its "Leave" starts twenty frames after "Repeat" ends.
inline constexpr PresentationClip kSad[] = {{"Appear", 0, 50, false}, {"Repeat", 50, 50, true}, {"Leave", 70, 100, false}};
inline constexpr PresentationClip kShy[] = {{"Appear", 0, 120, false}, {"Repeat", 120, 240, true}, {"Leave", 240, 240, false}};
inline constexpr PresentationClip kSurprise[] = {{"Appear", 0, 40, false}, {"Repeat", 40, 40, true}, {"Leave", 40, 55, false}};
inline constexpr PresentationClip kQuestion[] = {{"Appear", 0, 60, false}, {"Repeat", 60, 60, true}, {"Leave", 60, 90, false}};
} // namespace emotiontables

// By emotion number; row 0 is the empty effect. The sounds are the
// interface sounds 0x40098..0x4009D.
inline constexpr std::array<EmotionEffectRow, 7> EmotionEffectTable = {{
    {"", 0, {}},
    {"emotion_joy.zem", 262296, emotiontables::kJoy},
    {"emotion_anger.zem", 262297, emotiontables::kAnger},
    {"emotion_sad.zem", 262298, emotiontables::kSad},
    {"emotion_shy.zem", 262299, emotiontables::kShy},
    {"emotion_surprise.zem", 262300, emotiontables::kSurprise},
    {"emotion_question.zem", 262301, emotiontables::kQuestion},
}};

// The clips of the title layout that the title sequence moves together.
inline constexpr std::array<std::string_view, 14> TitleClipNames = {
    "Appear_hero",          "Repeat_hero",           "Appear_animal_01",       "Appear_animal_02",
    "Appear_animal_03",     "Appear_farm_title",     "Center2Top_farm_title",  "Bouncy_farm_title",
    "Appear_farm_subtitle", "Appear_copyright",      "Appear_close_title",     "Appear_close_subtitle",
    "Appear_close_copyright", "Appear_last_white",
};

// The title background's townspeople stand in this many groups, 120 apart
// along x; its pieces repeat one group past the last, where the camera's
// run ends.
inline constexpr int32_t TitleRosterGroupCount = 12;
inline constexpr float TitleGroupSpacing = -120.0f;
inline constexpr float TitleBgRepeatOffset = float(TitleRosterGroupCount + 1) * TitleGroupSpacing;
