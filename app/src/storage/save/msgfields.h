#pragma once

// The field kinds of the save records and their msgpack converters. Every
// record is an array of its elements in a fixed order, without keys; the
// converters below are written once, generic over the kinds, so a record
// only lists its elements (a `Tie()` that returns a tuple of references).
//
// Reader rules shared by every record: a record reads the elements present
// and leaves the rest as they were; a fixed array takes at most its size; a
// bytes block takes a bin or a str of at most its size; numbers must fit
// their kind; floats also accept integers. Any other input throws
// msgpack::type_error.

#include <msgpack.hpp>

#include "storage/save/savebytes.h"

#include <Eigen/Core>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace pel::save {

// The msgpack packer over a growing buffer; a class of its own, so that
// the records' headers name it without the library (savebytes.h).
class Packer : public msgpack::packer<msgpack::sbuffer> {
public:
    using msgpack::packer<msgpack::sbuffer>::packer;
};

template <class T>
concept Record = requires(T& t) { t.Tie(); };

// A record of another layer lists its elements from outside: a
// specialisation with `static auto Tie(T&)` (a tuple of fields, as a
// member Tie would give), and optionally `static void AfterRead(T&)`, a
// repair run once the elements present were read.
template <class T>
struct Layout;

template <class T>
concept LaidOut = requires(T& t) { Layout<T>::Tie(t); };

// A record whose saved shape differs from its memory is written through a
// save-shaped copy: `using Shadow = S; static S ToSave(const T&);
// static void FromSave(T&, const S&)`. Reading starts from the current
// value's copy, so missing elements keep what the record held.
template <class T>
concept Shadowed = requires(T& t, const T& c) {
    typename Layout<T>::Shadow;
    { Layout<T>::ToSave(c) } -> std::same_as<typename Layout<T>::Shadow>;
    Layout<T>::FromSave(t, std::declval<const typename Layout<T>::Shadow&>());
};

// A field that writes and reads itself (the views below).
template <class T>
concept SelfField = requires(const T& c, T& t, Packer& pk, const msgpack::object& o) {
    c.Pack(pk);
    t.Read(o);
};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && (sizeof(T) <= 8);

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsBytes : std::false_type {};
template <std::size_t N>
struct IsBytes<Bytes<N>> : std::true_type {};

template <class T>
struct IsFloatVector : std::false_type {};
template <int R, int C, int O>
struct IsFloatVector<Eigen::Matrix<float, R, C, O, R, C>> : std::bool_constant<(R > 0 && C > 0)> {};

[[noreturn]] inline void TypeError() { throw msgpack::type_error(); }

inline constexpr char kEigenTag[] = "__eigen__";
inline constexpr std::size_t kEigenTagLength = sizeof(kEigenTag) - 1;

// ---- packing -------------------------------------------------------------

template <class T>
void PackField(Packer& pk, const T& v);

inline void PackArrayHeader(Packer& pk, std::size_t count)
{
    if (count > std::numeric_limits<uint32_t>::max()) {
        throw msgpack::container_size_overflow("array too large to pack");
    }
    pk.pack_array(static_cast<uint32_t>(count));
}

void PackOpaque(Packer& pk, const OpaqueValue& v);

// The packer writes integral floats as integers; the format keeps every
// float as float32 (0xca), so these write the bytes themselves.
void PackFloat32(Packer& pk, float v);
void PackFloat64(Packer& pk, double v);
// Packs a value tree of the reader, keeping float32 and float64 as they are.
void PackObject(Packer& pk, const msgpack::object& o);

template <class T>
void PackField(Packer& pk, const T& v)
{
    if constexpr (std::same_as<T, bool>) {
        if (v) pk.pack_true(); else pk.pack_false();
    } else if constexpr (Integer<T>) {
        // The packer picks the smallest form; non-negative signed values
        // take the unsigned forms.
        if constexpr (std::is_signed_v<T>) {
            pk.pack_int64(static_cast<int64_t>(v));
        } else {
            pk.pack_uint64(static_cast<uint64_t>(v));
        }
    } else if constexpr (std::same_as<T, float>) {
        PackFloat32(pk, v);
    } else if constexpr (std::same_as<T, std::string>) {
        if (v.size() > std::numeric_limits<uint32_t>::max()) {
            throw msgpack::str_size_overflow("text too large to pack");
        }
        pk.pack_str(static_cast<uint32_t>(v.size()));
        pk.pack_str_body(v.data(), static_cast<uint32_t>(v.size()));
    } else if constexpr (IsBytes<T>::value) {
        pk.pack_bin(static_cast<uint32_t>(T::size()));
        pk.pack_bin_body(reinterpret_cast<const char*>(v.data.data()), static_cast<uint32_t>(T::size()));
    } else if constexpr (IsStdArray<T>::value || IsVector<T>::value) {
        PackArrayHeader(pk, v.size());
        for (const auto& e : v) PackField(pk, e);
    } else if constexpr (IsFloatVector<T>::value) {
        PackArrayHeader(pk, 3 + static_cast<std::size_t>(T::RowsAtCompileTime * T::ColsAtCompileTime));
        pk.pack_str(static_cast<uint32_t>(kEigenTagLength));
        pk.pack_str_body(kEigenTag, static_cast<uint32_t>(kEigenTagLength));
        pk.pack_int64(T::RowsAtCompileTime);
        pk.pack_int64(T::ColsAtCompileTime);
        for (int c = 0; c < T::ColsAtCompileTime; ++c) {
            for (int r = 0; r < T::RowsAtCompileTime; ++r) PackFloat32(pk, v(r, c));
        }
    } else if constexpr (std::same_as<T, OpaqueValue>) {
        PackOpaque(pk, v);
    } else if constexpr (SelfField<T>) {
        v.Pack(pk);
    } else if constexpr (Shadowed<T>) {
        PackField(pk, Layout<T>::ToSave(v));
    } else if constexpr (LaidOut<T>) {
        auto fields = Layout<T>::Tie(const_cast<T&>(v));
        PackArrayHeader(pk, std::tuple_size_v<decltype(fields)>);
        std::apply([&pk](auto&... f) { (PackField(pk, f), ...); }, fields);
    } else if constexpr (Record<T>) {
        auto fields = const_cast<T&>(v).Tie();
        PackArrayHeader(pk, std::tuple_size_v<decltype(fields)>);
        std::apply([&pk](auto&... f) { (PackField(pk, f), ...); }, fields);
    } else {
        static_assert(sizeof(T) == 0, "not a save field kind");
    }
}

// ---- reading -------------------------------------------------------------

template <class T>
void ReadField(const msgpack::object& o, T& v);

template <Integer T>
T ReadInteger(const msgpack::object& o)
{
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<T>::max())) TypeError();
        return static_cast<T>(o.via.u64);
    }
    if constexpr (std::is_signed_v<T>) {
        if (o.type == msgpack::type::NEGATIVE_INTEGER) {
            if (o.via.i64 < static_cast<int64_t>(std::numeric_limits<T>::min())) TypeError();
            return static_cast<T>(o.via.i64);
        }
    }
    TypeError();
}

float ReadFloat(const msgpack::object& o);
void ReadText(const msgpack::object& o, std::string& v);
void ReadBytes(const msgpack::object& o, uint8_t* data, std::size_t n);
void ReadOpaque(const msgpack::object& o, OpaqueValue& v);
// Checks the tag and the two size elements of a stored vector of `values`
// floats and returns its value elements.
const msgpack::object* ReadFloatVectorHeader(const msgpack::object& o, std::size_t values);

inline const msgpack::object_array& ReadArray(const msgpack::object& o)
{
    if (o.type != msgpack::type::ARRAY) TypeError();
    return o.via.array;
}

// Reads the elements present, in order; the rest keep their values.
template <class Tuple>
void ReadElements(const msgpack::object& o, Tuple fields)
{
    const auto& a = ReadArray(o);
    uint32_t i = 0;
    auto element = [&a, &i](auto& f) {
        if (i < a.size) ReadField(a.ptr[i], f);
        ++i;
    };
    std::apply([&element](auto&... f) { (element(f), ...); }, fields);
}

template <class T>
void ReadField(const msgpack::object& o, T& v)
{
    if constexpr (std::same_as<T, bool>) {
        if (o.type != msgpack::type::BOOLEAN) TypeError();
        v = o.via.boolean;
    } else if constexpr (Integer<T>) {
        v = ReadInteger<T>(o);
    } else if constexpr (std::same_as<T, float>) {
        v = ReadFloat(o);
    } else if constexpr (std::same_as<T, std::string>) {
        ReadText(o, v);
    } else if constexpr (IsBytes<T>::value) {
        ReadBytes(o, v.data.data(), T::size());
    } else if constexpr (IsStdArray<T>::value) {
        const auto& a = ReadArray(o);
        if (a.size > v.size()) TypeError();
        for (uint32_t i = 0; i < a.size; ++i) ReadField(a.ptr[i], v[i]);
    } else if constexpr (IsVector<T>::value) {
        const auto& a = ReadArray(o);
        v.resize(a.size);
        for (uint32_t i = 0; i < a.size; ++i) ReadField(a.ptr[i], v[i]);
    } else if constexpr (IsFloatVector<T>::value) {
        constexpr std::size_t n = static_cast<std::size_t>(T::RowsAtCompileTime * T::ColsAtCompileTime);
        const msgpack::object* values = ReadFloatVectorHeader(o, n);
        T read;
        for (std::size_t i = 0; i < n; ++i) read.data()[i] = ReadFloat(values[i]);
        v = read;
    } else if constexpr (std::same_as<T, OpaqueValue>) {
        ReadOpaque(o, v);
    } else if constexpr (SelfField<T>) {
        v.Read(o);
    } else if constexpr (Shadowed<T>) {
        auto shadow = Layout<T>::ToSave(v);
        ReadField(o, shadow);
        Layout<T>::FromSave(v, shadow);
    } else if constexpr (LaidOut<T>) {
        ReadElements(o, Layout<T>::Tie(v));
        if constexpr (requires { Layout<T>::AfterRead(v); }) Layout<T>::AfterRead(v);
    } else if constexpr (Record<T>) {
        ReadElements(o, v.Tie());
    } else {
        static_assert(sizeof(T) == 0, "not a save field kind");
    }
}

// ---- views: fields of a record whose saved kind or shape differs --------

// A group of fields written as one record: `Rec(a, b)` is [a, b]. Lvalues
// are kept as references, views by value.
template <class... F>
struct Elems {
    std::tuple<F...> fields;
    auto Tie() const { return fields; }
};

template <class... F>
Elems<F...> Rec(F&&... f)
{
    return Elems<F...>{std::tuple<F...>(std::forward<F>(f)...)};
}

// The elements of a layout's Tie: lvalues as references, views by value.
template <class... F>
std::tuple<F...> Fields(F&&... f)
{
    return std::tuple<F...>(std::forward<F>(f)...);
}

// A field kept in memory as M and saved as whatever `to` gives; a read
// starts from `to` of the current value and stores back through `from`.
template <class M, class To, class From>
struct Via {
    M* m;
    To to;
    From from;

    void Pack(Packer& pk) const
    {
        const auto s = to(std::as_const(*m));
        PackField(pk, s);
    }
    void Read(const msgpack::object& o)
    {
        auto s = to(std::as_const(*m));
        ReadField(o, s);
        from(*m, s);
    }
};

template <class M, class To, class From>
Via<M, To, From> Convert(M& m, To to, From from)
{
    return Via<M, To, From>{&m, to, from};
}

// An integer or byte flag of the record saved as kind S (bool for flags).
template <class S, class M>
auto As(M& m)
{
    return Convert(
        m, [](const M& v) { return static_cast<S>(v); }, [](M& v, const S& s) { v = static_cast<M>(s); });
}

// N elements from `p`, each saved as `f(element)` gives: a fixed array.
template <std::size_t N, class M, class F>
struct ArrayView {
    M* p;
    F f;

    void Pack(Packer& pk) const
    {
        PackArrayHeader(pk, N);
        for (std::size_t i = 0; i < N; ++i) {
            decltype(auto) e = f(p[i]);
            PackField(pk, e);
        }
    }
    void Read(const msgpack::object& o)
    {
        const auto& a = ReadArray(o);
        if (a.size > N) TypeError();
        for (uint32_t i = 0; i < a.size; ++i) {
            decltype(auto) e = f(p[i]);
            ReadField(a.ptr[i], e);
        }
    }
};

template <std::size_t N, class M, class F>
ArrayView<N, M, F> ArrayOf(M* p, F f)
{
    return ArrayView<N, M, F>{p, f};
}

// Elements of a std::array saved as kind S each.
template <class S, class M, std::size_t N>
auto ArrayAs(std::array<M, N>& a)
{
    return ArrayOf<N>(a.data(), [](M& e) { return As<S>(e); });
}

// A list whose elements are saved as `f(element)` gives.
template <class M, class F>
struct ListView {
    std::vector<M>* v;
    F f;

    void Pack(Packer& pk) const
    {
        PackArrayHeader(pk, v->size());
        for (auto& e : *v) {
            decltype(auto) s = f(e);
            PackField(pk, s);
        }
    }
    void Read(const msgpack::object& o)
    {
        const auto& a = ReadArray(o);
        v->resize(a.size);
        for (uint32_t i = 0; i < a.size; ++i) {
            decltype(auto) e = f((*v)[i]);
            ReadField(a.ptr[i], e);
        }
    }
};

template <class M, class F>
ListView<M, F> ListOf(std::vector<M>& v, F f)
{
    return ListView<M, F>{&v, f};
}

// N bytes of the record written as a bytes block.
template <std::size_t N>
struct BytesView {
    uint8_t* p;

    void Pack(Packer& pk) const
    {
        pk.pack_bin(static_cast<uint32_t>(N));
        pk.pack_bin_body(reinterpret_cast<const char*>(p), static_cast<uint32_t>(N));
    }
    void Read(const msgpack::object& o) { ReadBytes(o, p, N); }
};

template <std::size_t N>
BytesView<N> BytesOf(std::array<uint8_t, N>& a)
{
    return BytesView<N>{a.data()};
}

void LogRepairedList(const char* what, std::size_t had, std::size_t fitted);

// Fits a list to `count` entries: extra ones are dropped, missing ones
// added as `E{}`. Logs one line naming the list when it had to change.
template <class E>
void FitList(std::vector<E>& list, std::size_t count, const char* what)
{
    if (list.size() == count) return;
    LogRepairedList(what, list.size(), count);
    list.resize(count);
}

// Unpacks one msgpack value from the start of the bytes under the save
// format's limits (nesting depth, element counts, block lengths); bytes
// after the first value are ignored. Throws the library's errors.
msgpack::object_handle UnpackPayload(const char* data, std::size_t length);

inline constexpr std::size_t kMaxDepth = 32;
inline constexpr std::size_t kMaxArrayElements = 65535;

// Packs a record or any field into a fresh byte string (tests, tools).
template <class T>
std::string PackToBytes(const T& v)
{
    msgpack::sbuffer buf;
    Packer pk(buf);
    PackField(pk, v);
    return std::string(buf.data(), buf.size());
}

} // namespace pel::save
