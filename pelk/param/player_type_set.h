#ifndef PELK_PARAM_PLAYER_TYPE_SET_H
#define PELK_PARAM_PLAYER_TYPE_SET_H

#include <array>
#include <map>

#include "pelk/param/player_type.h"

namespace pelk {

class ServerParam;

// The player types the server sent, by id in ascending order. One
// process-wide instance, created on first use; its construction stores the
// default type built from the current server parameters. Type 0 follows what
// the server says of it: rebuilt from every new set of server parameters
// until the server's own type-0 message arrives, which then replaces it for
// good. Any other stored type is never replaced; nothing is removed.
class PlayerTypeSet {
public:
    static PlayerTypeSet& instance()
    {
        static PlayerTypeSet s_instance;
        return s_instance;
    }

    // Stores a type under its id. Returns false, storing nothing, when the id
    // was not read (negative), when the set already holds player_types
    // entries ("player types over flow" on std::cerr), or when the id is
    // already stored (silently). The server's type 0 replaces a type 0 built
    // from the server parameters (once; true then).
    bool add(const PlayerType& type);

    // The stored type with this id, or null after the line
    // "PlayerTypeSet: get : player type id error <id>" on std::cerr.
    const PlayerType* lookup(int id) const;
    // The stored type with this id, or null, reporting nothing: for callers
    // to whom a missing type is an ordinary case.
    const PlayerType* find(int id) const
    {
        return id >= 0 && id < DIRECT_IDS ? M_direct[static_cast<std::size_t>(id)] : findBeyondDirect(id);
    }

    // Builds the default type from the server parameters and stores it as
    // type 0, unless the server's own type-0 message was stored already
    // (which stays). Reports the overflow when the set is full without a type 0.
    void rebuildDefaultType(const ServerParam& param);

    // Whether type 0 is the server's own message rather than built here.
    bool defaultTypeFromServer() const { return M_default_from_server; }

    const std::map<int, PlayerType>& playerTypeMap() const { return M_player_type_map; }

private:
    PlayerTypeSet();
    ~PlayerTypeSet();
    // Stores a new id within player_types; false for a full set or a known id.
    bool insert(const PlayerType& type);
    // find() for an id beyond the direct ones: a search of the map.
    const PlayerType* findBeyondDirect(int id) const;
    PlayerTypeSet(const PlayerTypeSet&) = delete;
    PlayerTypeSet& operator=(const PlayerTypeSet&) = delete;

    std::map<int, PlayerType> M_player_type_map;
    // The stored types of the lower ids, for a lookup without a search (the
    // analyses ask for a player's type every view). The map's nodes stay put.
    static constexpr int DIRECT_IDS = 64;
    std::array<const PlayerType*, DIRECT_IDS> M_direct{};
    bool M_default_from_server = false;
};

}  // namespace pelk

#endif
