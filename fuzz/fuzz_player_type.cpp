// The player_type message reader in both of its forms (named pairs from
// protocol version 8 on, positional values before), with the quantities it
// derives, and the type set that stores a readable type.

#include "fuzz_support.h"

#include "pelk/param/player_type.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string message(reinterpret_cast<const char*>(data), size);
    const pelk::ServerParam& sp = pelk::ServerParam::instance();
    for (const double version : {13.0, 7.0}) {
        const pelk::PlayerType type(sp, message.c_str(), version);
        double stamina = sp.staminaMax();
        double effort = type.effortMax();
        double recovery = 1.0;
        const double power = type.powerToHoldTopSpeed(sp, effort);
        type.simulateStaminaStep(sp, power, stamina, effort, recovery);
        if (type.id() != pelk::PlayerType::UNKNOWN_ID) {
            pelk::PlayerTypeSet::instance().add(type);
        }
    }
    return 0;
}
