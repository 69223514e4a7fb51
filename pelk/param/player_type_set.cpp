#include "pelk/param/player_type_set.h"

#include <iostream>

#include "pelk/param/player_param.h"
#include "pelk/param/server_param.h"

namespace pelk {

PlayerTypeSet& PlayerTypeSet::instance()
{
    static PlayerTypeSet s_instance;
    return s_instance;
}

PlayerTypeSet::PlayerTypeSet() { rebuildDefaultType(ServerParam::instance()); }

PlayerTypeSet::~PlayerTypeSet() = default;

bool PlayerTypeSet::add(const PlayerType& type)
{
    if (type.id() < 0) {
        return false;
    }
    if (static_cast<long>(M_player_type_map.size()) >= PlayerParam::instance().playerTypes()) {
        std::cerr << "player types over flow" << std::endl;
        return false;
    }
    return M_player_type_map.emplace(type.id(), type).second;
}

const PlayerType* PlayerTypeSet::lookup(int id) const
{
    const PlayerType* type = find(id);
    if (!type) {
        std::cerr << "PlayerTypeSet: get : player type id error " << id << std::endl;
    }
    return type;
}

const PlayerType* PlayerTypeSet::find(int id) const
{
    const auto it = M_player_type_map.find(id);
    return it == M_player_type_map.end() ? nullptr : &it->second;
}

void PlayerTypeSet::rebuildDefaultType(const ServerParam& param) { add(PlayerType(param)); }

}  // namespace pelk
