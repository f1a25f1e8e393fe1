#pragma once
// KindCast<T>(p): dynamic_cast for the engine's hot lookups (the components of an object,
// the behaviours that hear a contact, the subsystems). Those lookups ask most components
// for a type they are not, and a failed dynamic_cast walks the class tree comparing type
// names; here the answer for each dynamic type is remembered (per thread, per T), so a
// miss costs a table look and a hit a static_cast. The table holds two types a slot, the
// one asked for last first: an object's few component types seldom all share one slot, so
// asking for them in turn does not push each other's answers out.

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace tv {

namespace kind_detail {

// A type's address with the answer in its lowest bit (type_info objects are word-aligned).
using Seen = std::uintptr_t;
constexpr unsigned kSlots = 32;  // a clash of three types in a slot only costs a dynamic_cast

inline unsigned SlotOf(const std::type_info* type) {
    auto bits = reinterpret_cast<std::uintptr_t>(type);
    return static_cast<unsigned>((static_cast<std::uint64_t>(bits) * 0x9E3779B97F4A7C15ull) >> 59);
}

}  // namespace kind_detail

template <class T, class B>
T* KindCast(B* p) {
    static_assert(std::is_polymorphic_v<B>);
    if (!p) return nullptr;
    thread_local kind_detail::Seen seen[kind_detail::kSlots][2];
    const std::type_info* type = &typeid(*p);
    const auto key = reinterpret_cast<std::uintptr_t>(type);
    kind_detail::Seen* slot = seen[kind_detail::SlotOf(type)];
    bool is;
    if ((slot[0] & ~std::uintptr_t{1}) == key) {
        is = slot[0] & 1;
    } else if ((slot[1] & ~std::uintptr_t{1}) == key) {
        is = slot[1] & 1;
        std::swap(slot[0], slot[1]);
    } else {
        is = dynamic_cast<T*>(p) != nullptr;
        slot[1] = slot[0];
        slot[0] = key | (is ? 1 : 0);
    }
    if (!is) return nullptr;
    if constexpr (requires { static_cast<T*>(p); })
        return static_cast<T*>(p);
    else
        return dynamic_cast<T*>(p);
}

}  // namespace tv
