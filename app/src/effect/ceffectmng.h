#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pel {
class CUICamera;

// One model an effect file draws with: the archive entry of its name and
// its place in the manager's model list.
class CTPeaterModel {
public:
    CTPeaterModel(std::string name, std::span<const uint8_t> image, int32_t index)
        : m_name(std::move(name)), m_image(image), m_index(index)
    {
    }
    const std::string& GetName() const { return m_name; }
    std::span<const uint8_t> GetImage() const { return m_image; }
    int32_t GetIndex() const { return m_index; }

private:
    std::string m_name;
    std::span<const uint8_t> m_image;
    int32_t m_index = 0;
};
} // namespace pel

// An effect manager over one effect file image (which must outlive it):
// its models, the camera its effects face, and its effects. Every manager
// alive is in one global list, oldest first. Until the effect instances
// come, a manager holds no effects and advancing them does nothing.
class CEffectMng {
public:
    explicit CEffectMng(std::span<const uint8_t> image);
    virtual ~CEffectMng();
    CEffectMng(const CEffectMng&) = delete;
    CEffectMng& operator=(const CEffectMng&) = delete;

    std::span<const uint8_t> GetImage() const { return m_image; }
    // `frames` steps of 1/60 s.
    virtual void UpdateEffects(float /*frames*/) {}

    static const std::vector<CEffectMng*>& GetManagers();

    std::vector<std::unique_ptr<pel::CTPeaterModel>> m_models;
    pel::CUICamera* m_camera = nullptr; // not owned

private:
    std::span<const uint8_t> m_image;
};

// The effect system's shared shader table and sampler: made once, deleted
// by the shutdown.
void InitEffectSystem();
void ShutdownEffectSystem();
bool IsEffectSystemReady();
