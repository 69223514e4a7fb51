/*
 * Cuts the sender and the body out of raw hear messages and feeds teammates' bodies to the
 * registered parsers. A player message passes through header scan, number check, body search and
 * team check before it is stored; parseBody then walks the stored text, and each parser tells it
 * how far to advance. The time and list of teammate messages change only once a body has passed
 * all those checks, so they can be older than the current cycle. Trainer messages take a shorter
 * path: their text is kept as it is and no parser sees it.
 */
#include "pelk/audio/coach_audio_sensor.h"

#include "pelk/trace/logger.h"
#include "pelk/audio/say_message_parser.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

// Registry errors start with this file's name and the line that wrote them.
#define COACH_AUDIO_SENSOR_ERROR std::cerr << "coach_audio_sensor.cpp:" << __LINE__ << ' '

namespace pelk {

namespace {

constexpr std::int32_t LOG_SENSOR = 0x2;

const char* skipBlanks(const char* p)
{
    while (*p == ' ') {
        ++p;
    }
    return p;
}

// The last occurrence of c in [begin, end), or null.
const char* findLast(const char* begin, const char* end, char c)
{
    // Walks backwards from one past the end, so an empty range gives null without reading a
    // character.
    for (const char* p = end; p != begin;) {
        --p;
        if (*p == c) {
            return p;
        }
    }
    return nullptr;
}

// Where a body that starts at p ends: at the last double quote when p is an
// opening quote, else at the last ")". begin is set to the body's first
// character. Null when the closing delimiter is missing.
const char* findBodyEnd(const char* p, const char** begin)
{
    // Searching for the last delimiter keeps earlier ones in the body: the text "a"b") yields a"b.
    // Both callers print the body's start when the end is missing, so begin has to be set on
    // failure too.
    const char* text_end = p + std::strlen(p);
    if (*p == '"') {
        *begin = p + 1;
        // The search starts after the opening quote, so that a lone quote is not taken for its own
        // closing one.
        return findLast(p + 1, text_end, '"');
    }
    *begin = p;
    // Without quotes the last parenthesis is the one that closes the whole hear message, so abc)
    // yields abc.
    return findLast(p, text_end, ')');
}

}  // namespace

// The times start at cycle -1, so a first message at cycle 0 or later differs from them and counts
// as new.
CoachAudioSensor::CoachAudioSensor()
    : M_teammate_message_time(-1, 0),
      M_opponent_message_time(-1, 0),
      M_trainer_message_time(-1, 0)
{
}

CoachAudioSensor::~CoachAudioSensor() = default;

void CoachAudioSensor::setTeamName(const std::string& team_name, bool quoted)
{
    // The quotes become part of the stored name, which lets parsePlayerMessage compare it directly
    // with the scanned sender field; teamName() returns them as well.
    M_team_name = quoted ? '"' + team_name + '"' : team_name;
}

void CoachAudioSensor::addParser(std::shared_ptr<SayMessageParser> parser)
{
    if (!parser) {
        COACH_AUDIO_SENSOR_ERROR << " ***ERROR*** CoachAudioSensor::addParser()"
                                 << " NULL parser object." << std::endl;
        return;
    }
    // The key is read before the pointer is moved into the map below.
    const char header = parser->header();
    if (M_parsers.find(header) != M_parsers.end()) {
        COACH_AUDIO_SENSOR_ERROR << " ***ERROR*** CoachAudioSensor::addParser()"
                                 << " parser for [" << header << "] is already registered."
                                 << std::endl;
        return;
    }
    M_parsers.emplace(header, std::move(parser));
}

void CoachAudioSensor::removeParser(char header)
{
    const auto it = M_parsers.find(header);
    if (it == M_parsers.end()) {
        std::cerr << " ***WARNING*** CoachAudioSensor::removeParser()"
                  << " header [" << header << "] is not registered." << std::endl;
        return;
    }
    // Only the registry's share is dropped; a parser that is held elsewhere lives on.
    M_parsers.erase(it);
}

void CoachAudioSensor::parsePlayerMessage(const char* message, const GameTime& current)
{
    if (M_team_name.empty() || !message) {
        return;
    }

    long time = 0;
    char sender_kind[8] = "";
    char sender_team[32] = "";
    int unum = 0;
    int n_read = 0;
    // The field widths leave room for the terminating NUL in each buffer. %n stores an offset and
    // is not counted in the result, hence 4 for time, kind, team and number. In (hear 100 (p
    // "TEAM" 7) "abc") it points at the parenthesis after 7, and for a goalie at the word goalie.
    if (std::sscanf(message, " ( hear %ld ( %7s %31s %d %n ", &time, sender_kind, sender_team,
                    &unum, &n_read) != 4 ||
        sender_kind[0] != 'p' || n_read == 0) {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
                  << " heard unsupported message. [" << message << "]" << std::endl;
        return;
    }

    if (unum < 1 || 11 < unum) {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal player number = " << unum << std::endl;
        return;
    }

    // Skip the rest of the sender part (")" or " goalie)").
    const char* p = message + n_read;
    while (*p != '\0' && *p != ' ') {
        ++p;
    }
    p = skipBlanks(p);

    const char* body_begin = nullptr;
    const char* body_end = findBodyEnd(p, &body_begin);
    if (!body_end) {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal quated message. [" << body_begin << "]" << std::endl;
        return;
    }
    // An empty body is dropped silently, before the stored time and list are touched.
    if (body_end == body_begin) {
        return;
    }

    // Only teammates are heard.
    if (M_team_name != sender_team) {
        return;
    }

    // The first body at a new time empties the list; further teammates heard at the same time are
    // appended. The time has to be set before parseBody runs, which passes it on to the parsers.
    if (current != M_teammate_message_time) {
        M_teammate_message_time = current;
        M_teammate_messages.clear();
        debugLog.addText(LOG_SENSOR, "CoachAudioSensor: new cycle teammate audio [%ld,%ld]",
                         current.cycle, current.stopped);
    }

    M_teammate_messages.push_back(HeardMessage{unum, 0.0, std::string(body_begin, body_end)});
    parseBody(M_teammate_messages.back());
}

void CoachAudioSensor::parseBody(const HeardMessage& heard)
{
    const std::string& body = heard.message;
    const char* p = body.c_str();
    const char* const end = p + body.size();
    double dir = heard.dir;

    // Each parser gets the whole rest of the body and returns the number of characters it used.
    // With 9 characters, a first result of 4 puts the next header at index 4, and a result of 5
    // there ends the loop. Items handled before an early return keep their effect.
    while (p < end) {
        const auto it = M_parsers.find(*p);
        if (it == M_parsers.end()) {
            // An unknown header gives no item length, so the rest of the body cannot be skipped
            // item by item and is given up.
            debugLog.addText(LOG_SENSOR, "CoachAudioSensor: unsupported message [%s] in [%s]", p,
                             body.c_str());
            return;
        }
        const int n = it->second->parse(heard.sender, dir, p, M_teammate_message_time);
        if (n < 0) {
            return;  // the parser has reported it
        }
        // A parser that consumed nothing, or more than is left, ends the run
        // rather than looping or running past the body.
        if (n == 0 || n > end - p) {
            return;
        }
        p += n;
    }
}

void CoachAudioSensor::parseTrainerMessage(const char* message, const GameTime& current)
{
    if (!message) {
        return;
    }

    long time = 0;
    char sender[32] = "";
    int n_read = 0;
    if (std::sscanf(message, " ( hear %ld %31s %n ", &time, sender, &n_read) < 2) {
        std::cerr << current << " ***ERRORR*** failed to parse trainer message. [" << message
                  << "]" << std::endl;
        return;
    }

    const char* p = skipBlanks(message + n_read);
    const char* body_begin = nullptr;
    const char* body_end = findBodyEnd(p, &body_begin);

    // The time is set even when the closing delimiter is missing; the unterminated rest is then
    // kept as the message. An empty body is stored too, unlike a player's.
    M_trainer_message_time = current;
    if (!body_end) {
        M_trainer_message = body_begin;
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal quated message. [" << body_begin << "]" << std::endl;
        return;
    }
    M_trainer_message.assign(body_begin, body_end);
}

}  // namespace pelk
