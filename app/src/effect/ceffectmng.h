#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "effect/ctpeater.h"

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
// its models, the camera its effects face, its loaded effects and their
// instances. Every manager alive is in one global list, oldest first.
// Instances are made through CreateEffect and live once StartEffect
// moved them into the live list.
class CEffectMng {
public:
    explicit CEffectMng(std::span<const uint8_t> image);
    virtual ~CEffectMng();
    CEffectMng(const CEffectMng&) = delete;
    CEffectMng& operator=(const CEffectMng&) = delete;

    std::span<const uint8_t> GetImage() const { return m_image; }
    // `frames` steps of 1/60 s: killed instances end, the others advance.
    virtual void UpdateEffects(float frames);

    static const std::vector<CEffectMng*>& GetManagers();

    // A loaded effect of this manager's file; the first of a name wins a
    // lookup.
    const pel::CTPeaterResource* AddResource(std::string name);
    const pel::CTPeaterResource* FindResource(std::string_view name) const;

    // Made and not yet started; started.
    pel::CTPeater* AddCreated(const pel::CTPeaterResource* resource);
    // False when the instance is not one this manager made and holds
    // unstarted.
    bool MoveToLive(pel::CTPeater* effect);
    const std::vector<std::unique_ptr<pel::CTPeater>>& GetLiveEffects() const { return m_live; }
    std::size_t GetCreatedCount() const { return m_created.size(); }

    std::vector<std::unique_ptr<pel::CTPeaterModel>> m_models;
    pel::CUICamera* m_camera = nullptr; // not owned

private:
    std::span<const uint8_t> m_image;
    std::vector<std::unique_ptr<pel::CTPeaterResource>> m_resources;
    std::vector<std::unique_ptr<pel::CTPeater>> m_created;
    std::vector<std::unique_ptr<pel::CTPeater>> m_live;
};

// The loaded effect of that exact name over every manager alive, oldest
// first; null when none has it.
const pel::CTPeaterResource* FindEffectResource(std::string_view name);
// A new instance registered with the manager; null without a manager or a
// resource.
pel::CTPeater* CreateEffect(CEffectMng* mng, const pel::CTPeaterResource* resource);
// Advances the instance by 0 and makes it live; from then on the manager
// steps, draws and finally deletes it. An instance the manager does not
// hold unstarted is left alone.
void StartEffect(CEffectMng* mng, pel::CTPeater* effect);

// The effect system's shared shader table and sampler: made once, deleted
// by the shutdown.
void InitEffectSystem();
void ShutdownEffectSystem();
bool IsEffectSystemReady();
