#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "sys/steam/ccrossachieve.h"
#include "sys/string/messagetext.h"

// A message store that answers the texts it is given and, like the real
// store, "...?" for every other id.
class FakeMessages {
public:
    FakeMessages() { SetMessageTextSource(&FakeMessages::Answer, this); }
    ~FakeMessages() { SetMessageTextSource(nullptr, nullptr); }
    FakeMessages(const FakeMessages&) = delete;
    FakeMessages& operator=(const FakeMessages&) = delete;

    void Put(uint32_t id, std::u16string text) { m_texts[id] = std::move(text); }

private:
    static std::u16string Answer(uint32_t id, void* user)
    {
        const auto& texts = static_cast<FakeMessages*>(user)->m_texts;
        const auto it = texts.find(id);
        return it != texts.end() ? it->second : std::u16string(u"...?");
    }

    std::map<uint32_t, std::u16string> m_texts;
};

// An achievement service that remembers what it was told, installed while
// it lives.
class FakeAchieve : public pel::CCrossCAchieve {
public:
    FakeAchieve() { pel::SetAchieveInstance(this); }
    ~FakeAchieve() override { pel::SetAchieveInstance(nullptr); }

    bool Unlock(int id) override
    {
        ++unlockCalls;
        unlocked.insert(id);
        return true;
    }
    bool IsUnlocked(int id) override { return unlocked.count(id) != 0; }

    std::set<int> unlocked;
    int unlockCalls = 0;
};
