#pragma once
// KindCast<T>(p): dynamic_cast for the engine's hot lookups (the components of an object,
// the behaviours that hear a contact, the subsystems). Those lookups ask most components
// for a type they are not, and a failed dynamic_cast walks the class tree comparing type
// names; here the answer for each dynamic type is remembered (per thread, per T), so a
// miss costs a table look and a hit a static_cast.

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace tv {

namespace kind_detail {

struct Seen {
    const std::type_info* type = nullptr;
    bool is = false;
};
constexpr unsigned kSlots = 32;  // a slot per dynamic type met; a clash only costs a dynamic_cast

inline unsigned SlotOf(const std::type_info* type) {
    auto bits = reinterpret_cast<std::uintptr_t>(type);
    return static_cast<unsigned>((static_cast<std::uint64_t>(bits) * 0x9E3779B97F4A7C15ull) >> 59);
}

}  // namespace kind_detail

template <class T, class B>
T* KindCast(B* p) {
    static_assert(std::is_polymorphic_v<B>);
    if (!p) return nullptr;
    thread_local kind_detail::Seen seen[kind_detail::kSlots];
    const std::type_info* type = &typeid(*p);
    kind_detail::Seen& slot = seen[kind_detail::SlotOf(type)];
    if (slot.type != type) {
        slot.type = type;
        slot.is = dynamic_cast<T*>(p) != nullptr;
    }
    if (!slot.is) return nullptr;
    if constexpr (requires { static_cast<T*>(p); })
        return static_cast<T*>(p);
    else
        return dynamic_cast<T*>(p);
}

}  // namespace tv
