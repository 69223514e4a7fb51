/*
 * Sorts heard items into one list per kind and stamps that list with the game time of the items.
 * Each setter takes the same path: it logs its arguments, builds a record and hands it to store,
 * which either continues the kind's list or starts it afresh. Lists and times are paired kind by
 * kind, so hearing one kind leaves the others untouched, even when they date from an earlier
 * cycle. A reader must therefore compare a list's time with the current one before taking its
 * items as fresh. Values are stored as given, except those of intercepts, which are converted.
 */
#include "pelk/audio/audio_memory.h"

#include "pelk/trace/logger.h"

#include <utility>

namespace pelk {

namespace {

constexpr std::int32_t LOG_SENSOR = 0x2;
constexpr std::int32_t LOG_WORLD = 0x4;

// Keeps only the items of the latest time: an item of another time empties
// the list before it is appended.
template <typename T>
void store(std::vector<T>& list, GameTime& list_time, const GameTime& current, T&& item)
{
    // The test is for a different time, not a later one, so an item with an earlier time also
    // replaces the list. Two items at one time give a list of two; one more at another time leaves
    // a list of one.
    if (list_time != current) {
        list.clear();
    }
    // T is deduced from both the list and the item, so only a temporary fits: a named variable
    // would deduce a reference type and fail to compile. The record is then moved in, which spares
    // a copy of a free message's text.
    list.push_back(std::forward<T>(item));
    list_time = current;
}

}  // namespace

AudioMemory::AudioMemory() : M_ball_time(-1, 0)
{
}

AudioMemory::~AudioMemory() = default;

void AudioMemory::setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                          const GameTime& current)
{
    debugLog.addText(LOG_WORLD,
                     "audio_memory: set heard ball: sender=%d pos=(%.3f, %.3f) vel=(%.2f, %.2f)",
                     sender, pos.x, pos.y, vel.x, vel.y);
    store(M_ball, M_ball_time, current, HeardBall{sender, pos, vel});
}

void AudioMemory::setPass(int sender, int receiver, const Vector2D& receive_pos,
                          const GameTime& current)
{
    debugLog.addText(LOG_WORLD, "audio_memory: set heard pass: sender=%d receiver=%d, pos=(%.2f, %.2f)",
                     sender, receiver, receive_pos.x, receive_pos.y);
    store(M_pass, M_pass_time, current, HeardPass{sender, receiver, receive_pos});
}

void AudioMemory::setIntercept(int sender, int unum, int cycle, const GameTime& current)
{
    // The heard count is lowered by one but held at 0: 5 is stored as 4, while 1, 0 and negative
    // counts are stored as 0.
    const int stored_cycle = cycle > 0 ? cycle - 1 : 0;
    // One number range covers both teams: 11 is still a teammate and 12 is opponent 1, so a heard
    // 14 goes to the opponent list as 3.
    if (unum >= 12) {
        // The log shows the numbers as heard, before conversion: unum=14 cycle=5 here is the
        // record with unum 3 and cycle 4.
        debugLog.addText(LOG_WORLD,
                         "audio_memory: set heard opponent intercept: sender=%d unum=%d cycle=%d",
                         sender, unum, cycle);
        store(M_opponent_intercept, M_opponent_intercept_time, current,
              HeardIntercept{sender, unum - 11, stored_cycle});
    } else {
        debugLog.addText(LOG_WORLD,
                         "audio_memory: set heard teammate intercept: sender=%d unum=%d cycle=%d",
                         sender, unum, cycle);
        store(M_teammate_intercept, M_teammate_intercept_time, current,
              HeardIntercept{sender, unum, stored_cycle});
    }
}

void AudioMemory::setGoalie(int sender, const Vector2D& pos, double body, const GameTime& current)
{
    debugLog.addText(LOG_WORLD, "audio_memory: set heard goalie: sender=%d pos=(%.2f, %.2f) body=%.1f",
                     sender, pos.x, pos.y, body);
    store(M_goalie, M_goalie_time, current, HeardGoalie{sender, pos, body});
}

void AudioMemory::setPlayer(int sender, int unum, const Vector2D& pos, double body, double stamina,
                            const GameTime& current)
{
    // Stamina is stored but left out of this line, so the log does not show whether it was told.
    debugLog.addText(LOG_WORLD,
                     "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) body=%.1f",
                     sender, unum, pos.x, pos.y, body);
    store(M_player, M_player_time, current, HeardPlayer{sender, unum, pos, body, stamina});
}

void AudioMemory::setOffsideLine(int sender, double x, const GameTime& current)
{
    debugLog.addText(LOG_WORLD, "audio_memory: set heard offside line. sender=%d x=%.1f", sender, x);
    store(M_offside_line, M_offside_line_time, current, HeardLine{sender, x});
}

void AudioMemory::setDefenseLine(int sender, double x, const GameTime& current)
{
    debugLog.addText(LOG_WORLD, "audio_memory: set heard defense line. sender=%d x=%.1f", sender, x);
    // Offside and defense lines share one record type; only the list tells them apart.
    store(M_defense_line, M_defense_line_time, current, HeardLine{sender, x});
}

void AudioMemory::setWaitRequest(int sender, const GameTime& current)
{
    debugLog.addText(LOG_WORLD, "audio_memory: set heard wait request. sender=%d", sender);
    // The record is the bare sender number. The braces make a temporary of it, because store does
    // not accept the named parameter itself.
    store(M_wait_request, M_wait_request_time, current, int{sender});
}

void AudioMemory::setPassRequest(int sender, const Vector2D& pos, const GameTime& current)
{
    debugLog.addText(LOG_WORLD, "audio_memory: set heard pass request. sender=%d pos=(%.1f %.1f)",
                     sender, pos.x, pos.y);
    store(M_pass_request, M_pass_request_time, current, HeardPassRequest{sender, pos});
}

void AudioMemory::setStamina(int sender, double rate, const GameTime& current)
{
    debugLog.addText(LOG_WORLD, "audio_memory: set heard stamina. sender=%d rate=%.3f", sender, rate);
    store(M_stamina, M_stamina_time, current, HeardRate{sender, rate});
}

void AudioMemory::setRecovery(int sender, double rate, const GameTime& current)
{
    debugLog.addText(LOG_WORLD, "audio_memory: set heard recovery. sender=%d rate=%.3f", sender, rate);
    // As with stamina, the rate is kept unclamped, so its range is up to the caller.
    store(M_recovery, M_recovery_time, current, HeardRate{sender, rate});
}

void AudioMemory::setDribbleTarget(int sender, const Vector2D& target, int count,
                                   const GameTime& current)
{
    debugLog.addText(LOG_WORLD,
                     "audio_memory: set heard dribble target. sender=%d target=(%.1f %.1f) count=%d",
                     sender, target.x, target.y, count);
    store(M_dribble_target, M_dribble_target_time, current, HeardDribble{sender, target, count});
}

void AudioMemory::setFreeMessage(int sender, const std::string& message, const GameTime& current)
{
    // This setter also writes the parser's success line, at sensor level, ahead of its own
    // world-level line.
    debugLog.addText(LOG_SENSOR, "FreeMessageParser::parse() success! length=%d",
                     static_cast<int>(message.size()));
    debugLog.addText(LOG_WORLD, "audio_memory: set heard free message. sender=%d message=[%s]",
                     sender, message.c_str());
    store(M_free_message, M_free_message_time, current, HeardFreeMessage{sender, message});
}

}  // namespace pelk
