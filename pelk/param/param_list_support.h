#ifndef PELK_PARAM_PARAM_LIST_SUPPORT_H
#define PELK_PARAM_PARAM_LIST_SUPPORT_H

// Expansions of the parameter lists (server_param_list.h, player_param_list.h):
// the accessors and members a parameter set declares, and its registration.

#include "pelk/param/param_map.h"

#include <string>

namespace pelk {

// What an accessor returns: a number or a bool by value, text by reference.
template <typename T>
struct ParamAccess {
    using type = T;
};
template <>
struct ParamAccess<std::string> {
    using type = const std::string&;
};

// The two kinds of the lists' last column.
enum class ParamListKind { VALUE, SWITCH };

template <typename T>
void registerListed(ParamMap& map, const char* name, T* member, ParamListKind)
{
    map.add()(name, "", member);
}

inline void registerListed(ParamMap& map, const char* name, bool* member, ParamListKind kind)
{
    if (kind == ParamListKind::SWITCH) {
        map.add()(name, "", BoolSwitch(member));
    } else {
        map.add()(name, "", member);
    }
}

}  // namespace pelk

#define PELK_PARAM_ACCESSOR(T, name, accessor, default_value, kind) \
    ::pelk::ParamAccess<T>::type accessor() const { return M_##name; }
#define PELK_PARAM_MEMBER(T, name, accessor, default_value, kind) T M_##name = default_value;
#define PELK_PARAM_REGISTER(T, name, accessor, default_value, kind) \
    ::pelk::registerListed(*M_param_map, #name, &M_##name, ::pelk::ParamListKind::kind);

#endif
