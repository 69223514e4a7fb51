#ifndef PELK_PARAM_SERVER_PARAM_H
#define PELK_PARAM_SERVER_PARAM_H

#include "pelk/param/param_list_support.h"
#include "pelk/param/server_param_list.h"

#include <memory>
#include <string>

namespace pelk {

class ParamMap;

// The simulator server's parameter set as the coach knows it. One process-wide
// instance, created on first use. Every parameter starts at the server's
// built-in default and is overwritten by parse(); the fixed field measures are
// constants the server never sends. Every parameter of server_param_list.h
// is registered in the "server_param" group of paramMap() under its server name.
class ServerParam {
public:
    // Field measures in metres.
    static constexpr double PITCH_LENGTH = 105.0;
    static constexpr double PITCH_WIDTH = 68.0;
    static constexpr double PENALTY_AREA_LENGTH = 16.5;
    static constexpr double PENALTY_AREA_WIDTH = 40.32;
    static constexpr double GOAL_DEPTH = 2.44;
    static constexpr double GOAL_POST_RADIUS = 0.06;

    static ServerParam& instance()
    {
        static ServerParam s_instance;
        return s_instance;
    }

    // Reads a whole server_param message. From protocol version 8 on the
    // message holds named pairs: unknown names and bad values are reported on
    // std::cerr and skipped; false only for a malformed message (nothing is
    // then changed) or one without pairs. Below version 8 (or for a version
    // that is not a number) it holds 103 values in a fixed order: false when
    // one could not be read or the last one ended the text; values read
    // before the failure stay stored. Nothing is printed in that form.
    bool parse(const char* message, double version);

    ParamMap& paramMap() { return *M_param_map; }
    const ParamMap& paramMap() const { return *M_param_map; }

    // The length of a half in cycles, as the server counts it: half_time is
    // in seconds, a cycle lasts simulator_step / slow_down_factor ms (integer
    // division), rounded to the nearest cycle. 0 without a positive step.
    int halfTimeCycles() const;
    // The same for an extra half (extra_half_time, in seconds too).
    int extraHalfTimeCycles() const;
    // The normal halves together: nr_normal_halfs × halfTimeCycles().
    long normalTimeCycles() const { return static_cast<long>(M_nr_normal_halfs) * halfTimeCycles(); }

    // One accessor per listed parameter, named in the list.
    PELK_SERVER_PARAMS(PELK_PARAM_ACCESSOR)
    static constexpr double pitchLength() { return PITCH_LENGTH; }
    static constexpr double pitchWidth() { return PITCH_WIDTH; }
    static constexpr double penaltyAreaLength() { return PENALTY_AREA_LENGTH; }
    static constexpr double penaltyAreaWidth() { return PENALTY_AREA_WIDTH; }
    static constexpr double goalDepth() { return GOAL_DEPTH; }
    static constexpr double goalPostRadius() { return GOAL_POST_RADIUS; }


private:
    ServerParam();
    ~ServerParam();
    ServerParam(const ServerParam&) = delete;
    ServerParam& operator=(const ServerParam&) = delete;

    bool parsePositional(const char* message);
    // A time in seconds as the server counts it in cycles.
    int cyclesOf(int seconds) const;

    std::unique_ptr<ParamMap> M_param_map;
    PELK_SERVER_PARAMS(PELK_PARAM_MEMBER)
};

}  // namespace pelk

#endif
