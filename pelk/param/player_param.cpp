/*
 * Holds the values that describe how the simulator varies its player types and fills them from a
 * server message. The constructor registers each listed variable in the parameter map; named
 * messages reach the variables through that map, while older positional ones are read straight
 * into them. Both paths end in one check of the type count.
 */
#include "pelk/param/player_param.h"

#include <cassert>
#include <iostream>
#include <sstream>

#include "pelk/param/param_map.h"
#include "pelk/param/positional_reader.h"
#include "pelk/param/rcss_param_parser.h"

namespace pelk {

PlayerParam& PlayerParam::instance()
{
    static PlayerParam s_instance;
    return s_instance;
}

PlayerParam::PlayerParam() : M_param_map(std::make_unique<ParamMap>("player_param"))
{
    assert(M_param_map);

    PELK_PLAYER_PARAMS(PELK_PARAM_REGISTER)
}

// Defined here, where ParamMap is complete, because unique_ptr needs the full type to delete it.
PlayerParam::~PlayerParam() = default;

bool PlayerParam::parse(const char* message, double version)
{
    if (!message) {
        return false;
    }
    // Saved before parsing overwrites it: with 18 stored, a message giving 5000 ends with 18
    // again, while its other values stay and the result is unaffected.
    const int player_types = M_player_types;
    bool result = false;
    if (version >= 8.0) {
        RCSSParamParser parser(message);
        result = parser.parse(*M_param_map);
    } else {
        result = parsePositional(message);
    }

    // Every table of per-type values is sized by player_types; a count no
    // server offers would make them take gigabytes.
    if (M_player_types > MAX_PLAYER_TYPES) {
        std::cerr << "player_param: player_types " << M_player_types << " over the limit " << MAX_PLAYER_TYPES
                  << ", kept " << player_types << std::endl;
        M_player_types = player_types;
    }
    return result;
}

bool PlayerParam::parsePositional(const char* message)
{
    std::istringstream is(message);
    std::string type_name;
    is >> type_name;

    PositionalReader read(is);
    read(M_player_types)(M_subs_max)(M_pt_max);
    // allow_mult_default_type is listed between these two groups but has no place in the
    // positional form, so it is left as it was.
    read(M_player_speed_max_delta_min)(M_player_speed_max_delta_max)(M_stamina_inc_max_delta_factor)
        (M_player_decay_delta_min)(M_player_decay_delta_max)(M_inertia_moment_delta_factor)
        (M_dash_power_rate_delta_min)(M_dash_power_rate_delta_max)(M_player_size_delta_factor)
        (M_kickable_margin_delta_min)(M_kickable_margin_delta_max)(M_kick_rand_delta_factor)
        (M_extra_stamina_delta_min)(M_extra_stamina_delta_max)(M_effort_max_delta_factor)
        (M_effort_min_delta_factor);

    // Good only when no extraction failed and none reached the end of the text.
    return is.good();
}

}  // namespace pelk
