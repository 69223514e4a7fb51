#ifndef PELK_COMMON_GOALIE_MESSAGE_PARSER_H
#define PELK_COMMON_GOALIE_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"
#include "pelk/geom/vector_2d.h"

#include <cstdint>
#include <memory>

namespace pelk {

class AudioMemory;

// Goalie item: "g" and the opponent goalie's position and body in 4
// characters (one base-74 integer).
class GoalieMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'g';
    static constexpr int LENGTH = 5;

    explicit GoalieMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

    // Takes the goalie's body (360 values), y (400) and x (160) from the low
    // end of v, in the area x 36.5..52.4, y -20..19.9; v keeps the rest.
    static void takeGoalie(std::int64_t& v, Vector2D& pos, double& body);

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
