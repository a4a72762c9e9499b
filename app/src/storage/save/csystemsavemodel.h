#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "storage/save/cmsgmodelbase.h"
#include "storage/save/savebytes.h"

// The system options as the system save stores them. The setters store a
// value and push it into the subsystem that uses it.
struct SystemOption {
    static constexpr int kPadBindings = 14;
    static constexpr int kKeyBindings = 34;
    static constexpr int kLanguages = 20;

    int8_t language = -1; // 0..19; -1 not yet chosen
    uint8_t seVolume = 70;
    uint8_t bgmVolume = 70;
    uint8_t masterVolume = 90;
    uint8_t soundSetting = 0;
    uint8_t displayFlags = 0; // bit 0: vertical sync
    uint8_t screenMode = 2;   // 0 windowed, 1 and 2 the two full-screen modes
    int32_t windowLeft = 0;
    int32_t windowTop = 0;
    int32_t windowRight = 0;
    int32_t windowBottom = 0;
    uint8_t resolution = 4;
    uint8_t aniso = 0;
    uint8_t antiAlias = 1;
    uint8_t rubi = 0;
    uint8_t advOptionA = 0;
    uint8_t advOptionB = 0;
    uint8_t actionGuide = 0; // 0 shown
    uint8_t charaOption = 1;
    uint8_t vsyncInverse = 0;
    uint8_t vibration = 0; // 0 rumble on
    uint8_t shadow = 1;
    uint8_t dof = 1;
    std::array<uint32_t, kPadBindings> padBindings{};
    uint8_t padLayout = 0;
    pel::save::Bytes<kKeyBindings> keyBindings{};

    SystemOption() { SetDefaults(); }
    void SetDefaults();

    auto Tie()
    {
        return std::tie(language, seVolume, bgmVolume, masterVolume, soundSetting, displayFlags, screenMode,
                        windowLeft, windowTop, windowRight, windowBottom, resolution, aniso, antiAlias, rubi,
                        advOptionA, advOptionB, actionGuide, charaOption, vsyncInverse, vibration, shadow, dof,
                        padBindings, padLayout, keyBindings);
    }
    bool operator==(const SystemOption&) const = default;

    // Setters; each applies its value at once (see systemoption.cpp).
    void SetSeVolume(int v);
    void SetBgmVolume(int v);
    void SetMasterVolume(int v);
    void SetVsync(int v);
    void SetScreenMode(int m);
    void SetResolution(int i);
    void SetAniso(int v);
    void SetAntiAlias(int v);
    void SetRubi(int v);
    void SetAdvOptionA(int v);
    void SetAdvOptionB(int v);
    void SetActionGuide(int v);
    void SetCharaOption(int v);
    void SetVibration(int v);
    void SetShadow(int v);
    void SetDof(int v);
    void SetPadBinding(int i, uint32_t mask);
    void SetKeyBinding(int i, uint8_t code);

    float GetSeVolume() const { return seVolume * 0.01f; }
    float GetBgmVolume() const { return bgmVolume * 0.01f; }
    float GetMasterVolume() const { return masterVolume * 0.01f; }
    uint32_t GetPadBinding(int i) const;
    uint8_t GetKeyBinding(int i) const;
    bool GetVsync() const { return (displayFlags & 1) != 0; }

    void ApplyDisplay(int mode, int resolutionIndex);
    int StoreDisplayMode();
    void ApplyAll();
};

struct EventStamps {
    static constexpr int kEvents = 40;

    pel::save::Bytes<6> mask{}; // bit i: event i stamped
    std::array<int64_t, kEvents> times{}; // seconds since 1970

    auto Tie() { return std::tie(mask, times); }
    bool operator==(const EventStamps&) const = default;
};

class CSystemSaveModel : public pel::CMsgModelBase {
public:
    const std::string& Name() const override;
    void Pack(pel::save::Packer& packer) const override;
    // Converts into a copy, so a failure leaves the model as it was.
    // Throws the msgpack errors.
    void Unpack(const char* data, std::size_t length) override;

    auto Tie() { return std::tie(m_option, m_stamps, m_reserved); }

    SystemOption m_option;
    EventStamps m_stamps;
    std::array<uint32_t, 10> m_reserved{};
};
