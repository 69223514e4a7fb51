#include "pelk/param/player_param.h"

namespace pelk {

PlayerParam& PlayerParam::instance()
{
    static PlayerParam s_instance;
    return s_instance;
}

PlayerParam::PlayerParam() = default;

PlayerParam::~PlayerParam() = default;

// Reading the message comes with the parameter sets.
bool PlayerParam::parse(const char*, double) { return false; }

}  // namespace pelk
