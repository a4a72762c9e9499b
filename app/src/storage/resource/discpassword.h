#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pel {

// The disc image's password table: 30 entries of at most 254 bytes, held
// masked in memory. Its contents come from a setting, never from the code:
//   the environment variable PEL_DISC_PASSWORDS, else
//   the file "disc_passwords.cfg" in the given folder (beside the executable);
// one entry a line (line 1 is entry 0), a trailing CR is dropped. A line
// longer than 254 bytes leaves its entry empty. With no setting every entry
// is empty, so the image is opened with the empty password.
constexpr int kDiscPasswordCount = 30;
constexpr std::size_t kDiscPasswordMax = 254;
constexpr const char* kDiscPasswordEnv = "PEL_DISC_PASSWORDS";
constexpr const char* kDiscPasswordFile = "disc_passwords.cfg";

// Reads the setting; returns false when neither source is present.
bool LoadDiscPasswordSetting(const std::string& settingsDir);
// Fills the table directly (the content tools and the tests).
void SetDiscPasswords(const std::vector<std::string>& entries);
void ClearDiscPasswords();

// The password index chosen at start-up (0 by default); 30 or more means
// the empty password.
void SetDiscPasswordIndex(int index);
int GetDiscPasswordIndex();

// Unmasks entry `index` into `out` (kDiscPasswordMax + 1 bytes, always
// NUL-terminated); an index outside 0-29 gives the empty text. The caller
// wipes `out` with WipeDiscPassword when done.
void UnmaskDiscPassword(int index, char* out);
void WipeDiscPassword(char* buffer, std::size_t size);

} // namespace pel
