#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "storage/save/cmsgmodelbase.h"
#include "storage/save/savebytes.h"

namespace FARMMAIN {
struct FarmMainData;
} // namespace FARMMAIN

// One object of the field object manager's stashes.
struct StashedObject {
    int32_t key = 0; // map under which it was stashed
    uint32_t kind = 0;
    int32_t value = 0;
    Eigen::Vector3f position = Eigen::Vector3f::Zero();
    Eigen::Vector4f orientation = Eigen::Vector4f::Zero();

    auto Tie() { return std::tie(key, kind, value, position, orientation); }
    bool operator==(const StashedObject& o) const
    {
        return key == o.key && kind == o.kind && value == o.value && position == o.position &&
               orientation == o.orientation;
    }
};

// The 13 flag arrays; bit n of an array is bit n % 8 of its byte n / 8.
struct FlagArrays {
    static constexpr int kCount = 13;

    pel::save::Bytes<32> a0;
    pel::save::Bytes<28> a1;
    pel::save::Bytes<32> a2;
    pel::save::Bytes<32> a3;
    pel::save::Bytes<64> a4;
    pel::save::Bytes<64> a5;
    pel::save::Bytes<32> a6;
    pel::save::Bytes<32> a7;
    pel::save::Bytes<32> a8;
    pel::save::Bytes<4> a9;
    pel::save::Bytes<64> a10;
    pel::save::Bytes<64> a11;
    pel::save::Bytes<32> a12;

    // Start and size in bytes of array a; null and 0 outside 0..12.
    uint8_t* Array(int a);
    const uint8_t* Array(int a) const { return const_cast<FlagArrays*>(this)->Array(a); }
    static std::size_t ArraySize(int a);

    auto Tie() { return std::tie(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12); }
    bool operator==(const FlagArrays&) const = default;
};

struct FlagBlock {
    static constexpr int kCookCounters = 451;

    std::array<uint16_t, kCookCounters> cookCounters{};
    FlagArrays flags;
    uint8_t sortChoice = 0;  // residents list order of the friendship page
    int32_t rulesMode = 0;   // 0 selects the eased rules

    auto Tie() { return std::tie(cookCounters, flags, sortChoice, rulesMode); }
    bool operator==(const FlagBlock&) const = default;
};

struct StashLists {
    std::vector<StashedObject> objects;
    std::vector<StashedObject> dropped;

    auto Tie() { return std::tie(objects, dropped); }
    bool operator==(const StashLists&) const = default;
};

// The game-state record is the rules' own type: the slot holds it through a
// pointer, and everything that builds, copies, packs or reads a slot is
// built above the rules (storage/save/rules/), where the record is known.
class CSaveModel final : public pel::CMsgModelBase {
public:
    // A slot starts from the rules' blank record.
    CSaveModel();
    CSaveModel(const CSaveModel& other);
    CSaveModel& operator=(const CSaveModel& other);
    ~CSaveModel();

    const std::string& Name() const override;
    void Pack(pel::save::Packer& packer) const override;
    // Converts into a copy, so a failure leaves the model as it was.
    // Throws the msgpack errors.
    void Unpack(const char* data, std::size_t length) override;

    // A slot holds a save once it has been packed for saving at a time.
    bool IsUsed() const { return m_saveCount != 0 && m_saveTime > 0; }

    FARMMAIN::FarmMainData& FarmMain() { return *m_farmMain; }
    const FARMMAIN::FarmMainData& FarmMain() const { return *m_farmMain; }

    uint32_t m_slot = 0;
    uint32_t m_saveCount = 0;
    uint32_t m_third = 0;
    StashLists m_stashes;
    int64_t m_saveTime = 0;
    FlagBlock m_flags;
    std::array<uint32_t, 100> m_reserved{};

private:
    std::unique_ptr<FARMMAIN::FarmMainData> m_farmMain;
};
