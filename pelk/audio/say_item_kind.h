#ifndef PELK_AUDIO_SAY_ITEM_KIND_H
#define PELK_AUDIO_SAY_ITEM_KIND_H

#include "pelk/common/game_time.h"
#include "pelk/geom/vector_2d.h"

#include <array>
#include <cstdint>

namespace pelk {

class AudioMemory;

// What one item carried, filled field by field. A kind fills only the
// members its fields write; the others keep their defaults.
struct SayItem {
    Vector2D ball_pos;
    Vector2D ball_vel;
    int unum = 0;          // a receiver, or a player: 1..11 teammates, 12..22 opponents
    Vector2D pos;          // that player's or the goalie's position, a requested or target point
    double body = 0.0;     // degrees
    double stamina = 0.0;  // the speaker's, in stamina units
    int count = 0;         // cycles to reach the ball, or dribble steps
    double rate = 0.0;     // a ratio 0..1
};

// How one field is written in the say-message alphabet (AudioCodec), and the
// members of SayItem it fills.
enum class SayCodec {
    NONE,      // no field: ends a kind's list
    BALL,      // 5 characters, decodeStr5ToPosVel: ball_pos, ball_vel
    UNUM_POS,  // 4 characters, decodeStr4ToUnumPos: unum, pos
    POS,       // 3 characters, decodeStr3ToPos: pos
    NUMBER,    // 1 character, its alphabet index: unum
    COUNT,     // 1 character, its alphabet index: count
    RATIO,     // 1 character, decodeCharToPercentage: rate
    PACKED,    // `width` characters, one base-74 integer taken apart by `unpack`
};

// How the item's text follows a complaint: not at all, as "[TEXT]", or as
// "[TEXT] len = N" with N its length.
enum class SayText { BARE, BRACKETED, BRACKETED_WITH_LENGTH };

// What a parser says when it refuses an item: a line on std::cerr and a line
// in the debug log (sensor level), each left out when its text is null. The
// item's text is the whole rest of the body from the header for a short item,
// from the failed field on for a field that does not decode.
struct SayComplaint {
    const char* err;
    SayText err_text;
    const char* log;
    SayText log_text;  // BARE or BRACKETED
};

// One field: its codec and width, the check of a one-character field's value
// (it must lie in min..max, or the item is refused; the other codecs check
// their text themselves), and what is said when it fails to decode or to pass
// the check.
struct SayField {
    SayCodec codec;
    int width;
    double min;
    double max;
    void (*unpack)(std::int64_t value, SayItem& item);  // PACKED only
    SayComplaint bad;
};

// One kind of item: its header character, its fields back to back after the
// header (the item's length is 1 plus their widths), what is said of an item
// too short to hold them, and on success the debug-log line (none when null)
// and what is stored in the audio memory.
struct SayItemKind {
    static constexpr int MAX_FIELDS = 2;

    char header;
    SayComplaint too_short;
    std::array<SayField, MAX_FIELDS> fields;  // unused slots have codec NONE
    void (*log)(int sender, const SayItem& item);
    void (*store)(AudioMemory& memory, int sender, const SayItem& item, const GameTime& current);

    constexpr int length() const
    {
        int n = 1;
        for (const SayField& field : fields) {
            n += field.codec == SayCodec::NONE ? 0 : field.width;
        }
        return n;
    }
};

}  // namespace pelk

#endif
