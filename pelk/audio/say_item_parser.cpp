/*
 * Interprets a SayItemKind row against the text of a message. parse() checks header and length,
 * walks the row's fields with decode(), and calls the row's log and store functions once all have
 * passed; complain() reports a refusal. The row and the memory are set at construction, and a call
 * leaves its mark only in that memory and the logs.
 */
#include "pelk/audio/say_item_parser.h"

#include "pelk/audio/audio_codec.h"
#include "pelk/audio/audio_memory.h"
#include "pelk/trace/logger.h"

#include <cstring>
#include <iostream>
#include <string>
#include <utility>

namespace pelk {

namespace {

// Both ends count as inside; a NaN compares false and is refused.
bool within(const SayField& field, double value)
{
    return field.min <= value && value <= field.max;
}

}  // namespace

SayItemParser::SayItemParser(const SayItemKind& kind, std::shared_ptr<AudioMemory> memory)
    : M_kind(&kind),
      M_memory(std::move(memory))
{
}

int SayItemParser::parse(int sender, double& /*dir*/, const char* message,
                         const GameTime& current)
{
    // An empty text ends here too, as its NUL matches none of the headers.
    if (*message != M_kind->header) {
        return 0;
    }
    const int length = M_kind->length();
    // Must come before the fields: decode() copies width characters without looking for the NUL.
    if (shorterThan(message, static_cast<std::size_t>(length))) {
        complain(M_kind->too_short, message);
        return -1;
    }

    SayItem item;
    const char* text = message + 1;
    for (const SayField& field : M_kind->fields) {
        // length() skips an unused slot but this loop ends at it, so used slots must come first.
        if (field.codec == SayCodec::NONE) {
            break;
        }
        if (!decode(field, text, item)) {
            complain(field.bad, text);
            return -1;
        }
        text += field.width;
    }

    if (M_kind->log) {
        M_kind->log(sender, item);
    }
    // Without a memory the item's length is still returned, so the caller can step over it.
    if (M_memory) {
        M_kind->store(*M_memory, sender, item, current);
    }
    return length;
}

bool SayItemParser::decode(const SayField& field, const char* text, SayItem& item)
{
    const AudioCodec& codec = AudioCodec::instance();
    const std::string chars(text, static_cast<std::size_t>(field.width));
    switch (field.codec) {
    case SayCodec::BALL:
        return codec.decodeStr5ToPosVel(chars, &item.ball_pos, &item.ball_vel);
    case SayCodec::UNUM_POS:
        return codec.decodeStr4ToUnumPos(chars, &item.unum, &item.pos);
    case SayCodec::POS:
        return codec.decodeStr3ToPos(chars, &item.pos);
    case SayCodec::NUMBER:
        // Written before the check; parse() drops the whole item if that fails.
        item.unum = codec.charToIndex(*text);
        return within(field, item.unum);
    case SayCodec::COUNT:
        item.count = codec.charToIndex(*text);
        return within(field, item.count);
    case SayCodec::RATIO:
        item.rate = codec.decodeCharToPercentage(*text);
        return within(field, item.rate);
    case SayCodec::PACKED: {
        std::int64_t value = 0;
        if (!codec.decodeStrToInt64(chars, &value)) {
            return false;
        }
        field.unpack(value, item);
        return true;
    }
    case SayCodec::NONE:
        break;
    }
    return false;
}

void SayItemParser::complain(const SayComplaint& complaint, const char* text)
{
    if (complaint.err) {
        std::cerr << complaint.err;
        if (complaint.err_text != SayText::BARE) {
            std::cerr << '[' << text << ']';
        }
        if (complaint.err_text == SayText::BRACKETED_WITH_LENGTH) {
            std::cerr << " len = " << std::strlen(text);
        }
        std::cerr << std::endl;
    }
    if (complaint.log) {
        if (complaint.log_text == SayText::BARE) {
            debugLog.addText(LOG_LEVEL, "%s", complaint.log);
        } else {
            // The text is passed as an argument, so a percent sign in it is printed as it stands.
            debugLog.addText(LOG_LEVEL, "%s[%s]", complaint.log, text);
        }
    }
}

}  // namespace pelk
