/*
 * Turns motion names into animation slots on a model, with one new slot for each name whether or
 * not its data could be loaded. Both list overloads run through one template, which calls
 * LoadMotionSlot in list order and counts the slots that received a real animation. A failed name
 * is logged and does not stop the names after it.
 */
#include "game/chara/motionlist.h"

#include <cstdint>
#include <memory>

#include "game/chara/ccharamng.h"
#include "render/model/canimation.h"
#include "render/model/cmodel.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"

namespace {

constexpr const char* kLog = "chara";

} // namespace

bool LoadMotionSlot(pel::CModel& model, std::string_view name, const char* owner)
{
    const std::string item = std::string(name) + ".zem";
    const size_t slot = model.m_animations.size();
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    // Without an archive manager the image is empty, so that case runs the same path as a missing
    // item.
    const std::span<const uint8_t> image = archives != nullptr ? archives->FindEntry(item) : std::span<const uint8_t>();
    if (!image.empty()) model.LoadZemAnimations(image);
    // Success is judged by the list having grown past its old size, so an item that adds nothing
    // counts as failed.
    if (model.m_animations.size() > slot) {
        // One slot per name: extra animations of the item would shift the
        // later motions.
        model.m_animations.resize(slot + 1);
        return true;
    }
    const char* who = owner != nullptr ? owner : "motions";
    if (image.empty()) {
        // Most motions come from the shared archive, whose own line says
        // they all stay empty.
        pel::log::MissingItemLine(CCharaMng::kMotionArchive, item, kLog, "%s: motion item %s missing; it stays empty",
                                  who, item.c_str());
    } else {
        pel::log::Line(kLog, "%s: motion item %s holds no motion; slot %zu left empty", who, item.c_str(), slot);
    }
    // The placeholder holds the place: if the second of three names fails on an empty model, the
    // third still lands in slot 2.
    model.m_animations.push_back(std::make_unique<pel::CAnimation>());
    return false;
}

namespace {

template <class Name>
size_t LoadAll(pel::CModel& model, std::span<const Name> names, const char* owner)
{
    size_t loaded = 0;
    for (const Name& name : names) {
        if (LoadMotionSlot(model, name, owner)) ++loaded;
    }
    return loaded;
}

} // namespace

size_t LoadMotionList(pel::CModel& model, std::span<const std::string_view> names, const char* owner)
{
    return LoadAll(model, names, owner);
}

size_t LoadMotionList(pel::CModel& model, std::span<const std::string> names, const char* owner)
{
    return LoadAll(model, names, owner);
}
