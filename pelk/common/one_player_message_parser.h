#ifndef PELK_COMMON_ONE_PLAYER_MESSAGE_PARSER_H
#define PELK_COMMON_ONE_PLAYER_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"
#include "pelk/geom/vector_2d.h"

#include <cstdint>
#include <memory>

namespace pelk {

class AudioMemory;

// One player item: "P" and 4 characters (one base-74 integer) holding a
// player's number (1..22, taken modulo 21), position and body.
class OnePlayerMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'P';
    static constexpr int LENGTH = 5;

    explicit OnePlayerMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

    // Takes body (30 steps of 12 degrees), y (170 steps of 0.4 m) and x (263
    // steps of 0.4 m) from the low end of v; v keeps the rest.
    static void takePlayer(std::int64_t& v, Vector2D& pos, double& body);

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
