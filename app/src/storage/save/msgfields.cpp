// The msgpack converters shared by the save records' field kinds.
#include "storage/save/msgfields.h"

#include <algorithm>
#include "sys/base/log.h"

namespace pel::save {

void PackFloat32(Packer& pk, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    const char buf[5] = {'\xca', static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                         static_cast<char>(bits >> 8), static_cast<char>(bits)};
    // The body writer appends raw bytes.
    pk.pack_bin_body(buf, sizeof(buf));
}

void PackFloat64(Packer& pk, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    char buf[9];
    buf[0] = '\xcb';
    for (int i = 0; i < 8; ++i) buf[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
    pk.pack_bin_body(buf, sizeof(buf));
}

void PackObject(Packer& pk, const msgpack::object& o)
{
    switch (o.type) {
    case msgpack::type::FLOAT32:
        PackFloat32(pk, static_cast<float>(o.via.f64));
        break;
    case msgpack::type::FLOAT64:
        PackFloat64(pk, o.via.f64);
        break;
    case msgpack::type::ARRAY:
        pk.pack_array(o.via.array.size);
        for (uint32_t i = 0; i < o.via.array.size; ++i) PackObject(pk, o.via.array.ptr[i]);
        break;
    case msgpack::type::MAP:
        pk.pack_map(o.via.map.size);
        for (uint32_t i = 0; i < o.via.map.size; ++i) {
            PackObject(pk, o.via.map.ptr[i].key);
            PackObject(pk, o.via.map.ptr[i].val);
        }
        break;
    default:
        pk.pack(o);
        break;
    }
}

void PackOpaque(Packer& pk, const OpaqueValue& v)
{
    if (v.packed.empty()) {
        pk.pack_nil();
        return;
    }
    // The bytes are one complete value already (the reader re-packs what it
    // takes), so they go out as they are, without building a tree.
    pk.pack_bin_body(v.packed.data(), static_cast<uint32_t>(v.packed.size()));
}

float ReadFloat(const msgpack::object& o)
{
    switch (o.type) {
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
        return static_cast<float>(o.via.f64);
    case msgpack::type::POSITIVE_INTEGER:
        return static_cast<float>(o.via.u64);
    case msgpack::type::NEGATIVE_INTEGER:
        return static_cast<float>(o.via.i64);
    default:
        TypeError();
    }
}

void ReadText(const msgpack::object& o, std::string& v)
{
    if (o.type == msgpack::type::STR) {
        v.assign(o.via.str.ptr, o.via.str.size);
    } else if (o.type == msgpack::type::BIN) {
        v.assign(o.via.bin.ptr, o.via.bin.size);
    } else {
        TypeError();
    }
}

void ReadBytes(const msgpack::object& o, uint8_t* data, std::size_t n)
{
    if (o.type == msgpack::type::BIN) {
        if (o.via.bin.size > n) TypeError();
        std::copy_n(reinterpret_cast<const uint8_t*>(o.via.bin.ptr), o.via.bin.size, data);
    } else if (o.type == msgpack::type::STR) {
        if (o.via.str.size > n) TypeError();
        std::copy_n(reinterpret_cast<const uint8_t*>(o.via.str.ptr), o.via.str.size, data);
        // A text ends with its terminator when there is room for one.
        if (o.via.str.size < n) data[o.via.str.size] = 0;
    } else {
        TypeError();
    }
}

void ReadOpaque(const msgpack::object& o, OpaqueValue& v)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    PackObject(pk, o);
    v.packed.assign(buf.data(), buf.size());
}

const msgpack::object* ReadFloatVectorHeader(const msgpack::object& o, std::size_t values)
{
    const msgpack::object_array& a = ReadArray(o);
    // A short array is refused rather than read past its end.
    if (a.size < 3 + values) TypeError();
    const msgpack::object& tag = a.ptr[0];
    const char* text = nullptr;
    std::size_t size = 0;
    if (tag.type == msgpack::type::STR) {
        text = tag.via.str.ptr;
        size = tag.via.str.size;
    } else if (tag.type == msgpack::type::BIN) {
        text = tag.via.bin.ptr;
        size = tag.via.bin.size;
    } else {
        TypeError();
    }
    if (size != kEigenTagLength || std::memcmp(text, kEigenTag, kEigenTagLength) != 0) TypeError();
    if (a.ptr[1].type != msgpack::type::POSITIVE_INTEGER || a.ptr[2].type != msgpack::type::POSITIVE_INTEGER) {
        TypeError();
    }
    return a.ptr + 3;
}

void LogRepairedList(const char* what, std::size_t had, std::size_t fitted)
{
    pel::log::Line("save", "%s had %zu entries, fitted to %zu", what, had, fitted);
}

msgpack::object_handle UnpackPayload(const char* data, std::size_t length)
{
    // Every element takes at least one byte, so no count can exceed the
    // length; the fixed caps keep the object tree's up-front allocations
    // small for any input. The format has no maps and no extension values.
    const std::size_t elements = std::min(length, kMaxArrayElements);
    const msgpack::unpack_limit limit(elements, 0, length, length, 0, kMaxDepth);
    std::size_t offset = 0;
    return msgpack::unpack(data, length, offset, nullptr, nullptr, limit);
}

} // namespace pel::save
