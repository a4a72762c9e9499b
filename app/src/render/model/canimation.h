#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sys/string/strconv.h"

// A model's animation, found by name. Animations are not read yet: a model
// skips its "ANI3" chunks.

namespace pel {

class CAnimation {
public:
    CAnimation() = default;
    virtual ~CAnimation() = default;
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    void SetName(std::string_view name)
    {
        m_name = name;
        m_nameHash = HashFnv1a64(m_name);
    }
    const std::string& GetName() const { return m_name; }
    uint64_t GetNameHash() const { return m_nameHash; }

private:
    std::string m_name;
    uint64_t m_nameHash = HashFnv1a64("");
};

} // namespace pel
