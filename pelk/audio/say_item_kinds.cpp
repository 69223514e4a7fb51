/*
 * Describes the items a player can say as constant rows that SayItemParser::parse() interprets.
 * For a text that starts with a row's header, parse() compares its length with the row's, decodes
 * the fields into one SayItem, calls the row's log function if it has one and then its store
 * function, which hands the values to AudioMemory. The small functions at the top build the
 * fields, so that a row states only what differs. The order of a row's fields is the order of the
 * characters in the message, so swapping two fields changes the format. The lambdas capture
 * nothing, since a row holds plain function pointers.
 */
#include "pelk/audio/say_item_kinds.h"

#include "pelk/audio/audio_memory.h"
#include "pelk/trace/logger.h"
#include "pelk/audio/say_item_packings.h"
#include "pelk/param/server_param.h"

#include <limits>

namespace pelk {

namespace {

constexpr std::int32_t SENSOR = debug_level::SENSOR;

// How the item's text follows a complaint.
constexpr SayText BARE = SayText::BARE;
constexpr SayText TEXT = SayText::BRACKETED;
// A pass cut down to pabc is reported as [pabc] len = 4: the length counts what is left of the
// body, not what the row asks for.
constexpr SayText TEXT_LEN = SayText::BRACKETED_WITH_LENGTH;
// With both texts null complain() writes nothing, but parse() still returns -1 and stores nothing.
constexpr SayComplaint SILENT{nullptr, BARE, nullptr, BARE};
// Leaves a field without an upper bound; its lower bound still holds.
constexpr double NO_LIMIT = std::numeric_limits<double>::infinity();

// The limits are zero because decode() consults them only for NUMBER, COUNT and RATIO; here the
// codec's own result decides.
constexpr SayField ball(SayComplaint bad) { return {SayCodec::BALL, 5, 0, 0, nullptr, bad}; }
constexpr SayField unumPos(SayComplaint bad) { return {SayCodec::UNUM_POS, 4, 0, 0, nullptr, bad}; }
constexpr SayField pos(SayComplaint bad) { return {SayCodec::POS, 3, 0, 0, nullptr, bad}; }
// The width is 1 because decode() looks at the first character alone for this codec.
constexpr SayField number(double min, double max, SayComplaint bad)
{
    return {SayCodec::NUMBER, 1, min, max, nullptr, bad};
}
// Differs from number() in the member it fills, count instead of unum, so that one item can carry
// both.
constexpr SayField count(double min, double max, SayComplaint bad)
{
    return {SayCodec::COUNT, 1, min, max, nullptr, bad};
}
// The codec gives every character of the alphabet a ratio in 0..1 and any
// other its error value, which no check lets pass.
constexpr SayField ratio(double min, double max, SayComplaint bad)
{
    return {SayCodec::RATIO, 1, min, max, nullptr, bad};
}
// decode() calls unpack without testing it, so it must not be null. It gets the integer of all
// width characters at once and, returning nothing, cannot refuse it.
constexpr SayField packed(int width, void (*unpack)(std::int64_t, SayItem&), SayComplaint bad)
{
    return {SayCodec::PACKED, width, 0.0, 0.0, unpack, bad};
}

// The offside line spans 10..52 on the opponents' half; the defense line,
// its mirror image, -52..-10 on our own.
double offsideLineX(double rate) { return 10.0 + 42.0 * rate; }
// A ratio of 0 gives -52, 0.5 gives -31 and 1 gives -10; offsideLineX() gives 10, 31 and 52 for
// the same ratios.
double defenseLineX(double rate) { return 42.0 * rate - 52.0; }

}  // namespace

namespace say_item {

// The extern declaration in say_item_kinds.h must be seen before this definition, since a const
// object at namespace scope would otherwise be local to this file. The second field slot is left
// out and so zero-initialized, which makes its codec NONE; that enumerator must therefore stay the
// first of SayCodec.
const SayItemKind BALL{
    'b',
    {"***ERROR*** BallMessageParser::parse() Illegal ball message ", TEXT,
     "BallMessageParser: Illegal ball info ", TEXT},
    {ball({"***ERROR*** BallMessageParser::parse() Failed to decode ball ", TEXT,
           "BallMessageParser: Failed to decode Ball Info ", TEXT})},
    [](int, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)",
                         i.ball_pos.x, i.ball_pos.y, i.ball_vel.x, i.ball_vel.y);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setBall(sender, i.ball_pos, i.ball_vel, t);
    },
};

// The length is 1 + 4 + 5 = 10. Receiver and ball fill separate members, pos and ball_pos, so
// neither overwrites the other. If the ball part does not decode, the pass is dropped as well,
// because the store function runs only after both fields.
const SayItemKind PASS{
    'p',
    {"PassMessageParser::parse() Illegal pass pass message ", TEXT_LEN,
     "PassMessageParser Failed to decode Pass Info ", TEXT},
    {unumPos({"PassMessageParser::parse() Failed to parse ", TEXT,
              "PassMessageParser: Failed to decode Pass Info ", TEXT}),
     ball({"***ERROR*** PassMessageParser::parse() Failed to decode ball ", TEXT,
           "PassMessageParser: Failed to decode Ball Info ", TEXT})},
    [](int, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f)"
                         " bpos(%.1f %.1f) bvel(%.1f %.1f)",
                         i.unum, i.pos.x, i.pos.y, i.ball_pos.x, i.ball_pos.y, i.ball_vel.x,
                         i.ball_vel.y);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setPass(sender, i.unum, i.pos, t);
        m.setBall(sender, i.ball_pos, i.ball_vel, t);
    },
};

// 1..11 teammates, 12..22 opponents 1..11; then the cycles as heard.
const SayItemKind INTERCEPT{
    'i',
    {"InterceptMessageParser::parse() Illegal message = ", TEXT,
     "AudioSensor: Failed to decode intercept info ", TEXT},
    {number(1, 22, {"InterceptMessageParser::parse()  Illegal player number. message = ", TEXT,
                    "InterceptMessageParser: Failed to decode intercept info ", TEXT}),
     count(0, NO_LIMIT, {"InterceptMessageParser::parse()  Illegal cycle. message = ", TEXT,
                         "InterceptMessageParser: Failed to decode intercept info ", TEXT})},
    [](int, const SayItem& i) {
        debugLog.addText(SENSOR, "InterceptMessageParser: success! number=%d cycle=%d", i.unum,
                         i.count);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        // Both values are alphabet indices: the number has passed the check for 1..22, the cycle
        // count only the one for not being negative.
        m.setIntercept(sender, i.unum, i.count, t);
    },
};

// The four characters form one integer, so body, y and x are not checked one by one;
// unpackGoalie() brings each into its range by a remainder.
const SayItemKind GOALIE{
    'g',
    {"GoalieMessageParser::parse(). Illegal message ", TEXT_LEN,
     "GoalieMessageParser: Failed to decode Goalie Info ", TEXT},
    {packed(4, unpackGoalie, {"GoalieMessageParser::parse() Failed to parse ", TEXT,
                              "GoalieMessageParser: Failed to decode Goalie Info ", TEXT})},
    [](int, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f",
                         i.pos.x, i.pos.y, i.body);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setGoalie(sender, i.pos, i.body, t);
    },
};

// The item keeps the ratio, and offsideLineX() turns it into x for the log and for the store
// alike, so the two agree. A ratio of 0.25 is stored as x = 20.5.
const SayItemKind OFFSIDE_LINE{
    'o',
    {"OffsideLineMessageParser::parse() Illegal message ", TEXT,
     "OffsideLineMessageParser: Failed to decode Offside Line Info ", TEXT},
    {ratio(0.0, 1.0, {"OffsideLineMessageParser::parse() Failed to read offside line", BARE,
                      "OffsideLineMessageParser: Failed to decode Offside Line Info ", TEXT})},
    [](int, const SayItem& i) {
        debugLog.addText(SENSOR, "OffsideLineMessageParser: success! x=%.1f rate=%.3f",
                         offsideLineX(i.rate), i.rate);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setOffsideLine(sender, offsideLineX(i.rate), t);
    },
};

// A ratio that fails is reported in the debug log alone, as its std::cerr text is null; an item
// without its ratio character is reported in both places.
const SayItemKind DEFENSE_LINE{
    'd',
    {"DefenseLineMessageParser::parse() Illegal message ", TEXT,
     "DefenseLineMessageParser: Failed to decode Defense Line Info ", TEXT},
    {ratio(0.0, 1.0, {nullptr, BARE,
                      "DefenseLineMessageParser: Failed to decode Defense Line Info ", TEXT})},
    [](int, const SayItem& i) {
        debugLog.addText(SENSOR, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f",
                         defenseLineX(i.rate), i.rate);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setDefenseLine(sender, defenseLineX(i.rate), t);
    },
};

// The empty field list makes length() 1, so an item whose header matched is long enough and the
// silent complaint is not reached. The null log function is allowed because parse() tests it; the
// store function is not tested and must be given.
const SayItemKind WAIT_REQUEST{
    'w',
    SILENT,
    {},
    nullptr,
    [](AudioMemory& m, int sender, const SayItem&, const GameTime& t) {
        m.setWaitRequest(sender, t);
    },
};

// An item cut short gives a line on std::cerr only, while a position that does not decode is
// reported in the debug log too.
const SayItemKind PASS_REQUEST{
    'h',
    {"PassRequestMessageParser::parse() Illegal pass request message ", TEXT_LEN, nullptr, BARE},
    {pos({"PassRequestMessage::parse() Failed to decode pass request potiiton. ", TEXT,
          "AudioSensor: Failed to decode hey pass potiiton", BARE})},
    [](int sender, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "PassRequestMessageParser: success! sender = %d"
                         "  request pos = (%.2f %.2f)",
                         sender, i.pos.x, i.pos.y);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setPassRequest(sender, i.pos, t);
    },
};

// Headers are compared exactly, so this 'D' and the 'd' of the defense line are different kinds.
const SayItemKind DRIBBLE{
    'D',
    {"DribbleMessageParser::parse() Illegal message ", TEXT_LEN, nullptr, BARE},
    {packed(3, unpackDribble, {"DribbleMessageParser::parse() Failed to parse ", TEXT,
                               "DribbleMessageParser: Failed to decode Dribble Info ", TEXT})},
    [](int sender, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "DribbleMessageParser: success! sender = %d"
                         "  target_pos=(%.2f %.2f) count=%d",
                         sender, i.pos.x, i.pos.y, i.count);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setDribbleTarget(sender, i.pos, i.count, t);
    },
};

// Ball and goalie share one integer of nine characters instead of having a field each, so they are
// decoded or refused together. The ball goes to ball_pos and ball_vel, the goalie to pos and body,
// which lets one SayItem hold both.
const SayItemKind BALL_GOALIE{
    'G',
    {"BallGoalieMessageParser::parse() Illegal message ", TEXT_LEN, nullptr, BARE},
    {packed(9, unpackBallGoalie, {"BallGoalieMessageParser::parse() Failed to parse ", TEXT,
                                  "BallGoalieMessageParser: Failed to decode Goalie Info ", TEXT})},
    [](int sender, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f)"
                         " bvel(%.1f %.1f) gpos(%.1f %.1f) gbody %.1f",
                         sender, i.ball_pos.x, i.ball_pos.y, i.ball_vel.x, i.ball_vel.y, i.pos.x,
                         i.pos.y, i.body);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setBall(sender, i.ball_pos, i.ball_vel, t);
        m.setGoalie(sender, i.pos, i.body, t);
    },
};

const SayItemKind ONE_PLAYER{
    'P',
    {"OnePlayerMessageParser::parse() Illegal message ", TEXT_LEN, nullptr, BARE},
    {packed(4, unpackPlayer, {"OnePlayerMessageParser::parse() Failed to parse ", TEXT,
                              "OnePlayerMessageParser: Failed to decode Player Info ", TEXT})},
    [](int, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f",
                         i.unum, i.pos.x, i.pos.y, i.body);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        // The item carries no stamina, so -1.0 fills the argument in which SELF passes the stamina
        // it heard.
        m.setPlayer(sender, i.unum, i.pos, i.body, -1.0, t);
    },
};

// Reads the ball as BALL does and then a player as ONE_PLAYER does, 1 + 5 + 4 = 10 characters. An
// item cut short is refused without a line; a field that fails to decode is reported.
const SayItemKind BALL_PLAYER{
    'B',
    SILENT,
    {ball({"***ERROR*** BallPlayerMessageParser::parse() Failed to decode ball ", TEXT,
           "BallPlayerMessageParser: Failed to decode Ball Info ", TEXT}),
     packed(4, unpackPlayer, {"BallPlayerMessageParser::parse() Failed to parse ", TEXT,
                              "BallPlayerMessageParser: Failed to decode Player Info ", TEXT})},
    [](int, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f)"
                         " unum = %d  pos(%.1f %.1f) body %.1f",
                         i.ball_pos.x, i.ball_pos.y, i.ball_vel.x, i.ball_vel.y, i.unum, i.pos.x,
                         i.pos.y, i.body);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setBall(sender, i.ball_pos, i.ball_vel, t);
        m.setPlayer(sender, i.unum, i.pos, i.body, -1.0, t);
    },
};

// The stamina of this item is already in stamina units, while the STAMINA row stores a ratio.
const SayItemKind SELF{
    'S',
    {"SelfMessageParser::parse() Illegal message ", TEXT_LEN, nullptr, BARE},
    {packed(4, unpackSelf, {"SelfMessageParser::parse() Failed to parse ", TEXT,
                            "SelfMessageParser: Failed to decode Player Info ", TEXT})},
    [](int sender, const SayItem& i) {
        debugLog.addText(SENSOR,
                         "SelfMessageParser: success! unum = %d  pos(%.1f %.1f)"
                         " body=%.1f stamina=%f",
                         sender, i.pos.x, i.pos.y, i.body, i.stamina);
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        // sender is passed twice, as the speaker and as the player spoken of, because unpackSelf()
        // sets no unum and the item's stays 0.
        m.setPlayer(sender, sender, i.pos, i.body, i.stamina, t);
    },
};

// The upper limit lies a little above 1, so a ratio of 1.000005 is still taken here, while
// RECOVERY refuses it.
const SayItemKind STAMINA{
    's',
    {"StaminaMessageParser::parse() Illegal message ", TEXT,
     "StaminaMessageParser: Failed to decode Stamina Rate ", TEXT},
    {ratio(0.0, 1.00001, {"StaminaMessageParser::parser() Failed to read stamina rate ", TEXT,
                          "StaminaMessageParser: Failed to decode Stamina Rate ", TEXT})},
    [](int, const SayItem& i) {
        // Only the log converts the ratio: with staminaMax() at 8000 a ratio of 0.5 is printed as
        // 4000.0, while setStamina() gets 0.5.
        debugLog.addText(SENSOR, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f",
                         i.rate, i.rate * ServerParam::instance().staminaMax());
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setStamina(sender, i.rate, t);
    },
};

const SayItemKind RECOVERY{
    'r',
    {"RecoveryMessageParser::parse() Illegal message ", TEXT,
     "RecoveryMessageParser: Failed to decode Recovery Rate ", TEXT},
    {ratio(0.0, 1.0, {"RecoveryMessageParser::parser() Failed to read recovery rate ", TEXT,
                      "RecoveryMessageParser: Failed to decode Recovery Rate ", TEXT})},
    [](int, const SayItem& i) {
        const ServerParam& sp = ServerParam::instance();
        // Ratio 0 stands for recoverMin() and ratio 1 for recoverInit(). With these at 0.5 and
        // 1.0, a ratio of 0.4 is logged as 0.700, while setRecovery() gets 0.4.
        debugLog.addText(SENSOR, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f",
                         i.rate, sp.recoverMin() + i.rate * (sp.recoverInit() - sp.recoverMin()));
    },
    [](AudioMemory& m, int sender, const SayItem& i, const GameTime& t) {
        m.setRecovery(sender, i.rate, t);
    },
};

}  // namespace say_item

}  // namespace pelk
