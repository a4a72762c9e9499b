// The traditional PKWARE stream cipher of the zip format.
#include "platform/zip/zipcrypto.h"

#include <zlib.h>

namespace pel::platform {

namespace {

// Keeps three running keys, seeded by feeding in the password, and XORs each data byte with a byte
// drawn from them. The keys then advance on the plain byte, so data must pass through one object
// in order, from the first byte.
uint32_t CrcByte(uint32_t crc, uint8_t b)
{
    static const z_crc_t* table = get_crc_table();
    return static_cast<uint32_t>(table[(crc ^ b) & 0xFF]) ^ (crc >> 8);
}

} // namespace

ZipCrypto::ZipCrypto(std::string_view password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (char c : password) {
        Update(static_cast<uint8_t>(c));
    }
}

ZipCrypto::~ZipCrypto()
{
    // Volatile keeps the compiler from dropping these writes to a dying object.
    volatile uint32_t* k = m_keys;
    for (int i = 0; i < 3; ++i) {
        k[i] = 0;
    }
}

uint8_t ZipCrypto::KeyByte() const
{
    const uint32_t t = (m_keys[2] | 2) & 0xFFFF;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

void ZipCrypto::Update(uint8_t plain)
{
    m_keys[0] = CrcByte(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = CrcByte(m_keys[2], static_cast<uint8_t>(m_keys[1] >> 24));
}

void ZipCrypto::Decrypt(uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<uint8_t>(data[i] ^ KeyByte());
        // The byte is already plain here; Encrypt saves it beforehand, so both directions step the
        // keys alike.
        Update(data[i]);
    }
}

void ZipCrypto::Encrypt(uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t plain = data[i];
        data[i] = static_cast<uint8_t>(plain ^ KeyByte());
        Update(plain);
    }
}

} // namespace pel::platform
