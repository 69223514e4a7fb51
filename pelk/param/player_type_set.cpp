#include "pelk/param/player_type_set.h"

#include <iostream>

#include "pelk/param/player_param.h"
#include "pelk/param/server_param.h"

namespace pelk {

PlayerTypeSet::PlayerTypeSet() { rebuildDefaultType(ServerParam::instance()); }

PlayerTypeSet::~PlayerTypeSet() = default;

bool PlayerTypeSet::add(const PlayerType& type)
{
    if (type.id() < 0) {
        return false;
    }
    if (type.id() == 0 && !M_default_from_server && M_player_type_map.count(0) != 0) {
        // Adds no entry, so it works even when the set is full.
        M_player_type_map.insert_or_assign(0, type);
        M_default_from_server = true;
        return true;
    }
    if (!insert(type)) {
        return false;
    }
    M_default_from_server = M_default_from_server || type.id() == 0;
    return true;
}

bool PlayerTypeSet::insert(const PlayerType& type)
{
    // The signed comparison keeps a negative player_types from turning into a huge unsigned limit.
    if (static_cast<long>(M_player_type_map.size()) >= PlayerParam::instance().playerTypes()) {
        std::cerr << "player types over flow" << std::endl;
        return false;
    }
    const auto inserted = M_player_type_map.emplace(type.id(), type);
    // For an id already stored, emplace changes nothing and second is false.
    if (inserted.second && type.id() < DIRECT_IDS) {
        M_direct[static_cast<std::size_t>(type.id())] = &inserted.first->second;
    }
    return inserted.second;
}

const PlayerType* PlayerTypeSet::lookup(int id) const
{
    const PlayerType* type = find(id);
    if (!type) {
        std::cerr << "PlayerTypeSet: get : player type id error " << id << std::endl;
    }
    return type;
}

const PlayerType* PlayerTypeSet::findBeyondDirect(int id) const
{
    const auto it = M_player_type_map.find(id);
    return it == M_player_type_map.end() ? nullptr : &it->second;
}

void PlayerTypeSet::rebuildDefaultType(const ServerParam& param)
{
    if (M_default_from_server) {
        return;
    }
    const auto it = M_player_type_map.find(0);
    if (it != M_player_type_map.end()) {
        it->second = PlayerType(param);
        return;
    }
    insert(PlayerType(param));
}

}  // namespace pelk
