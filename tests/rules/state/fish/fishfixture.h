#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "game/talk/cmessage.h"
#include "geom/mathkit.h"
#include "sys/steam/ccrossachieve.h"
#include "sys/string/messagetext.h"

// Sets the shared xorshift generator so that its next four values are the
// given ones, and puts the old state back when it goes. Each output of the
// generator is a fixed invertible mix of one state word and the output
// before it, so the four state words can be solved for the four outputs.
class ScopedRandomScript {
public:
    explicit ScopedRandomScript(std::array<uint32_t, 4> values)
    {
        GetRandomState(m_saved);
        Set(values);
    }
    ~ScopedRandomScript() { SetRandomState(m_saved); }
    ScopedRandomScript(const ScopedRandomScript&) = delete;
    ScopedRandomScript& operator=(const ScopedRandomScript&) = delete;

    static void Set(std::array<uint32_t, 4> o)
    {
        const uint32_t w = Unmix(o[3] ^ Carry(o[2]));
        const uint32_t x = Unmix(o[0] ^ Carry(w));
        const uint32_t y = Unmix(o[1] ^ Carry(o[0]));
        const uint32_t z = Unmix(o[2] ^ Carry(o[1]));
        SetRandomSeed(x, y, z, w);
    }
    // The smallest value whose scaled draw, (value x 100000) >> 32, is `scaled`.
    static uint32_t ForScaled(uint32_t scaled)
    {
        return static_cast<uint32_t>(((uint64_t{scaled} << 32) + 99999) / 100000);
    }
    // Four draws whose scaled values are the given ones.
    static std::array<uint32_t, 4> Scaled(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0)
    {
        return {ForScaled(a), ForScaled(b), ForScaled(c), ForScaled(d)};
    }

private:
    static uint32_t Carry(uint32_t w) { return w ^ (w >> 19); }
    // Inverse of x -> s ^ (s >> 8) with s = x ^ (x << 11).
    static uint32_t Unmix(uint32_t u)
    {
        const uint32_t s = u ^ (u >> 8) ^ (u >> 16) ^ (u >> 24);
        return s ^ (s << 11) ^ (s << 22);
    }

    RandomState m_saved{};
};

// A message store whose groups are all loaded (unless told otherwise) and
// that answers "m<id>" for every id, "<d>"-style patterns where given.
class FakeStore : public CMessage {
public:
    std::u16string GetText(uint32_t id) override
    {
        const auto it = texts.find(id);
        if (it != texts.end()) {
            return it->second;
        }
        const std::string n = "m" + std::to_string(id);
        return std::u16string(n.begin(), n.end());
    }
    bool IsGroupReady(int) override { return ready; }

    std::map<uint32_t, std::u16string> texts;
    bool ready = true;
};

// Item names for the rules' own text lookup: "item<message id>".
class FakeItemNames {
public:
    FakeItemNames() { SetMessageTextSource(&Answer, nullptr); }
    ~FakeItemNames() { SetMessageTextSource(nullptr, nullptr); }
    FakeItemNames(const FakeItemNames&) = delete;
    FakeItemNames& operator=(const FakeItemNames&) = delete;

private:
    static std::u16string Answer(uint32_t id, void*)
    {
        const std::string n = "item" + std::to_string(id);
        return std::u16string(n.begin(), n.end());
    }
};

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
