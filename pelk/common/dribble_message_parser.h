#ifndef PELK_COMMON_DRIBBLE_MESSAGE_PARSER_H
#define PELK_COMMON_DRIBBLE_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Dribble item: "D" and 3 characters holding the dribble count (1..10) and
// the target on a 0.5 m grid.
class DribbleMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'D';
    static constexpr int LENGTH = 4;

    explicit DribbleMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
