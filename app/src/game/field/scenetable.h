#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The scene table "scene_filenames.bin": a count, then one 20-byte record
// per stage row (offsets of four names into the string pool, and a value),
// then the pool. Record 0 overlaps the count; its name is the pool's
// first string. A view over the file's bytes, which must outlive it.
class SceneTable {
public:
    static constexpr const char* kFileName = "scene_filenames.bin";
    enum Word : int32_t { kDisplayName = 0, kDataFile = 1, kThirdName = 2, kSceneName = 3 };

    SceneTable() = default;
    // A file whose records or pool do not fit is empty, with one log line.
    explicit SceneTable(std::span<const uint8_t> file);
    // The table of the loaded archives; empty without one.
    static SceneTable FromArchives();

    uint32_t GetCount() const { return m_count; }
    bool HasPool() const { return !m_file.empty(); }
    // None for a row outside the table or an offset whose string does not
    // end inside the file.
    std::optional<std::string_view> GetString(uint32_t row, Word word) const;
    int32_t GetValue(uint32_t row) const;

private:
    std::span<const uint8_t> m_file;
    uint32_t m_count = 0;
};

// The names of the current stage's row, "Error!" for a stage id not below
// the count, a missing pool or a bad offset.
std::string_view GetSceneRowString(const SceneTable& table, SceneTable::Word word);
