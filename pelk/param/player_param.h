#ifndef PELK_PARAM_PLAYER_PARAM_H
#define PELK_PARAM_PLAYER_PARAM_H

#include "pelk/param/param_list_support.h"
#include "pelk/param/player_param_list.h"

#include <memory>
#include <string>

namespace pelk {

class ParamMap;

// The server's heterogeneous-player parameters: how many player types exist,
// how many substitutions and players per type are allowed, and the ranges the
// server drew the types from. One process-wide instance, created on first use.
class PlayerParam {
public:
    static PlayerParam& instance();

    // The most player types accepted from a server, far above what any server
    // offers (18). A larger player_types is reported and the previous count kept.
    static constexpr int MAX_PLAYER_TYPES = 1000;

    // Reads a whole player_param message: named pairs from protocol version 8
    // on, positional values before (also for a version that is not a number).
    // Named form: the pairs are applied to paramMap(); unknown names and bad
    // values are reported on std::cerr and skipped, and the result is false
    // only for a malformed message (nothing is then changed) or one without
    // pairs. Positional form: player_types, subs_max, pt_max and the sixteen
    // ranges from player_speed_max_delta_min to effort_min_delta_factor; false
    // when one could not be read or the last one ended the text, values read
    // before the failure stay stored, and nothing is printed. In both forms a
    // player_types above MAX_PLAYER_TYPES is reported and not stored.
    bool parse(const char* message, double version);

    ParamMap& paramMap() { return *M_param_map; }
    const ParamMap& paramMap() const { return *M_param_map; }

    // One accessor per listed parameter, named in the list.
    PELK_PLAYER_PARAMS(PELK_PARAM_ACCESSOR)

private:
    PlayerParam();
    ~PlayerParam();
    PlayerParam(const PlayerParam&) = delete;
    PlayerParam& operator=(const PlayerParam&) = delete;

    bool parsePositional(const char* message);

    std::unique_ptr<ParamMap> M_param_map;
    PELK_PLAYER_PARAMS(PELK_PARAM_MEMBER)
};

}  // namespace pelk

#endif
