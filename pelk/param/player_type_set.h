#ifndef PELK_PARAM_PLAYER_TYPE_SET_H
#define PELK_PARAM_PLAYER_TYPE_SET_H

#include <map>

#include "pelk/param/player_type.h"

namespace pelk {

class ServerParam;

// The player types the server sent, by id in ascending order. One
// process-wide instance, created on first use; its construction stores the
// default type built from the current server parameters. The set only grows:
// a stored type is never replaced or removed.
class PlayerTypeSet {
public:
    static PlayerTypeSet& instance();

    // Stores a type under its id. Returns false, storing nothing, when the id
    // was not read (negative), when the set already holds player_types
    // entries ("player types over flow" on std::cerr), or when the id is
    // already stored (silently).
    bool add(const PlayerType& type);

    // The stored type with this id, or null after the line
    // "PlayerTypeSet: get : player type id error <id>" on std::cerr.
    const PlayerType* lookup(int id) const;
    // The stored type with this id, or null, reporting nothing: for callers
    // to whom a missing type is an ordinary case.
    const PlayerType* find(int id) const;

    // Builds the default type from the server parameters and adds it, which
    // leaves an already stored type 0 untouched.
    void rebuildDefaultType(const ServerParam& param);

    const std::map<int, PlayerType>& playerTypeMap() const { return M_player_type_map; }

private:
    PlayerTypeSet();
    ~PlayerTypeSet();
    PlayerTypeSet(const PlayerTypeSet&) = delete;
    PlayerTypeSet& operator=(const PlayerTypeSet&) = delete;

    std::map<int, PlayerType> M_player_type_map;
};

}  // namespace pelk

#endif
