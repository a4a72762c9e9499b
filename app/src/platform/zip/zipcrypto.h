#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pel::platform {

// The traditional PKWARE stream cipher of the zip format. Each item starts
// with a 12-byte encrypted header whose last byte checks the password.
class ZipCrypto {
public:
    static constexpr std::size_t kHeaderSize = 12;

    explicit ZipCrypto(std::string_view password);
    ~ZipCrypto();

    void Decrypt(uint8_t* data, std::size_t size);
    void Encrypt(uint8_t* data, std::size_t size);

private:
    uint8_t KeyByte() const;
    void Update(uint8_t plain);

    uint32_t m_keys[3];
};

} // namespace pel::platform
