#include "pelk/analysis/motion_type_analyzer.h"

#include "pelk/trace/logger.h"
#include "pelk/param/player_param.h"
#include "pelk/param/player_type_set.h"
#include "pelk/param/server_param.h"

#include <algorithm>
#include <cmath>

namespace pelk {

namespace {

bool validUnum(int unum) { return 1 <= unum && unum <= 11; }

// Whether the debug log takes the analysis' records: the texts that name
// types and evidence are only put together then (they allocate).
bool worldLogged() { return debugLog.isOpen() && (debugLog.flags() & debug_level::WORLD) != 0; }

// Numbers no real view holds: a player or ball with them is not used.
bool plausible(const Vector2D& pos, const Vector2D& vel)
{
    return std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(vel.x) && std::isfinite(vel.y)
           && std::fabs(pos.x) < 200.0 && std::fabs(pos.y) < 200.0 && std::fabs(vel.x) < 50.0
           && std::fabs(vel.y) < 50.0;
}

// Play modes in which players move by their own physics, apart from the
// referee's placements that refereeMayMove() keeps out. Offside, penalties,
// the breaks and modes this coach does not know move players in other ways.
// Before kick-off the server moves nobody (Stadium::turnMovableObjects sets
// every velocity to 0 and keeps positions), so a step there is either no
// movement at all, which tells nothing, or a (move) command, which a small
// enough jump could pass off as movement.
bool analysedMode(PlayMode mode)
{
    switch (mode) {
    case PlayOn:
    case KickOff:
    case KickIn:
    case FreeKick:
    case CornerKick:
    case GoalKick:
    case AfterGoal:
    case IndirectFreeKick:
    case GoalieCatchBall:
    case BackPass:
    case FreeKickFault:
    case CatchFault:
        return true;
    default:
        return false;
    }
}

// How far the referee keeps players from the ball at a set play (9.15 m
// plus a body), and how far a player moves in one step at most, with room
// for its noise.
constexpr double CLEAR_DISTANCE = 9.15 + 0.3;
constexpr double STEP_REACH = 1.5;
// Contact distances are widened by this much: a collision leaves the two
// bodies just apart, or a little closer after several at once.
constexpr double CONTACT_MARGIN = 0.1;
// Within this distance of a goal post a player may have bounced off it.
constexpr double POST_REACH = 2.0;
// The server keeps players within the pitch and this margin around it;
// within OUTER_EDGE_REACH of that edge a player may have been put back.
constexpr double PITCH_MARGIN = 5.0;
constexpr double OUTER_EDGE_REACH = 0.5;

motion_evidence::PlayerStep playerStep(const Vector2D& pos0, const Vector2D& vel0, double body0, const SeenPlayer& p)
{
    motion_evidence::PlayerStep s;
    s.pos0 = pos0;
    s.vel0 = vel0;
    s.body0 = body0;
    s.pos1 = p.pos;
    s.vel1 = p.vel;
    s.body1 = p.body;
    return s;
}

}  // namespace

MotionTypeAnalyzer::MotionTypeAnalyzer(bool kick_marks) : M_kick_marks(kick_marks) {}

void MotionTypeAnalyzer::resetPlayer(int unum)
{
    if (!validUnum(unum)) {
        return;
    }
    refreshLimits();
    PlayerAnalysis& a = M_opponents[unum - 1];
    a.type = -1;
    a.violations.assign(M_types.size(), 0);
    a.evidence.assign(M_types.size(), 0);
    a.steps_used = 0;
    a.declared_cycle = -1;
    a.settled_by = 0;
    a.run = motion_evidence::RunFacts();
    debugLog.addText(debug_level::WORLD, "type analysis: opponent %d changed type: analysis starts", unum);
}

int MotionTypeAnalyzer::opponentType(int unum) const { return validUnum(unum) ? M_opponents[unum - 1].type : -1; }

void MotionTypeAnalyzer::refreshLimits()
{
    const ServerParam& param = ServerParam::instance();
    M_field = motion_evidence::fieldLimits(param);

    const std::map<int, PlayerType>& types = PlayerTypeSet::instance().playerTypeMap();
    const int count = std::max(PlayerParam::instance().playerTypes(), 1);
    const std::size_t n = static_cast<std::size_t>(count);
    if (M_types.size() == n && M_types_seen == types.size()) {
        return;
    }

    // The type set changed (it only grows, or player_types changed): every
    // type is measured anew and every analysis keeps its counts by id.
    M_types.assign(n, motion_evidence::TypeLimits());
    M_type_known.assign(n, 0);
    M_step_evidence.assign(n, 0);
    M_largest_reach = 0.0;
    M_largest_size = param.playerSize();
    for (const std::pair<const int, PlayerType>& entry : types) {
        if (entry.first < 0 || static_cast<std::size_t>(entry.first) >= n) {
            continue;
        }
        M_types[entry.first] = motion_evidence::typeLimits(entry.second, param);
        M_type_known[entry.first] = 1;
        M_largest_reach = std::max(M_largest_reach, M_types[entry.first].kickable_distance);
        M_largest_size = std::max(M_largest_size, M_types[entry.first].player_size);
    }
    M_types_seen = types.size();
    M_all_types_known = std::count(M_type_known.begin(), M_type_known.end(), 1) == static_cast<long>(n);
    for (PlayerAnalysis& a : M_opponents) {
        a.violations.resize(n, 0);
        a.evidence.resize(n, 0);
    }
}

void MotionTypeAnalyzer::playerChanged(bool ours, int unum, int type)
{
    if (!ours && type == -1) {
        resetPlayer(unum);
    }
}

std::string MotionTypeAnalyzer::evidence(int unum) const
{
    return validUnum(unum) ? evidenceNames(M_opponents[unum - 1].settled_by) : std::string();
}

void MotionTypeAnalyzer::step(const WorldStep& view, AnalysisEvents& events)
{
    if (view.time == M_last_time) {
        return;
    }
    refreshLimits();

    if (stepUsable(view)) {
        analyzeStep(view);
    } else {
        for (PlayerAnalysis& a : M_opponents) {
            a.run = motion_evidence::RunFacts();
        }
    }
    M_last_time = view.time;
    M_last_mode_code = view.mode.sidedModeCode();

    decide(view, events);
}

bool MotionTypeAnalyzer::stepUsable(const WorldStep& view) const
{
    // One simulation step apart: the next cycle, or the next stopped step
    // of the same cycle.
    // A change of play mode comes with the referee's placements.
    return view.one_step && view.mode.sidedModeCode() == M_last_mode_code && analysedMode(view.mode.type())
           && plausible(view.ball.pos, view.ball.vel) && plausible(view.previous_ball.pos, view.previous_ball.vel);
}

void MotionTypeAnalyzer::analyzeStep(const WorldStep& view)
{
    motion_evidence::BallStep ball;
    ball.pos0 = view.previous_ball.pos;
    ball.vel0 = view.previous_ball.vel;
    ball.pos1 = view.ball.pos;
    ball.vel1 = view.ball.vel;
    const int kicker = findKicker(view, ball);

    M_run_extended.fill(false);
    for (const SeenPlayer* p : view.theirs) {
        if (!validUnum(p->unum) || p->goalie) {
            continue;
        }
        PlayerAnalysis& analysis = M_opponents[p->unum - 1];
        const SeenPlayer* before = view.previous_theirs[p->unum - 1];
        if (analysis.type != -1 || !before || !plausible(p->pos, p->vel) || !plausible(before->pos, before->vel)) {
            continue;
        }
        if (nearSomething(view, *p, *before) || refereeMayMove(view, *p, *before)) {
            continue;
        }
        weigh(p->unum, analysis, playerStep(before->pos, before->vel, before->body, *p), kicker == p->unum, ball);
    }
    // A step left out breaks the run.
    for (std::size_t i = 0; i < M_opponents.size(); ++i) {
        if (!M_run_extended[i]) {
            M_opponents[i].run = motion_evidence::RunFacts();
        }
    }
}

int MotionTypeAnalyzer::findKicker(const WorldStep& view, const motion_evidence::BallStep& ball) const
{
    if (!motion_evidence::ballAccelerated(ball, M_field)) {
        return 0;
    }

    // The ball was kicked, tackled, caught or bumped. A kick is credited to
    // one opponent only when nothing else can have moved the ball: nobody
    // tackling or able to catch it near it, nobody touching it now, and that
    // opponent the only kicker within reach.
    const double reach = M_largest_reach + 0.01;
    const double touch = M_largest_size + M_field.ball_size + CONTACT_MARGIN;
    int kicker = 0;
    int kickers = 0;
    int within_reach = 0;
    const auto look = [&](const std::vector<const SeenPlayer*>& players, const std::array<const SeenPlayer*, 11>& before,
                          bool theirs) {
        for (const SeenPlayer* p : players) {
            if ((p->pos - view.ball.pos).r() < touch) {
                kickers += 2;  // touching the ball: a collision may have moved it
            }
            if (p->tackle_count > 0 && (p->pos - view.ball.pos).r() < 4.0) {
                kickers += 2;
            }
            if (p->goalie && (p->pos - view.ball.pos).r() < 4.0) {
                kickers += 2;
            }
            if (!validUnum(p->unum) || !before[p->unum - 1]) {
                continue;
            }
            const bool in_reach = (before[p->unum - 1]->pos - view.previous_ball.pos).r() <= reach;
            if (!in_reach) {
                continue;
            }
            ++within_reach;
            if (!M_kick_marks || p->kicked) {
                ++kickers;
                kicker = theirs ? p->unum : -1;
            }
        }
    };
    look(view.ours, view.previous_ours, false);
    look(view.theirs, view.previous_theirs, true);

    if (kickers != 1 || kicker <= 0) {
        return 0;
    }
    return (M_kick_marks || within_reach == 1) ? kicker : 0;
}

bool MotionTypeAnalyzer::nearSomething(const WorldStep& view, const SeenPlayer& p,
                                       const SeenPlayer& before) const
{
    const double body = 2.0 * M_largest_size + CONTACT_MARGIN;
    const double body2 = body * body;
    for (const std::vector<const SeenPlayer*>* team : {&view.ours, &view.theirs}) {
        for (const SeenPlayer* q : *team) {
            if (q != &p && (q->pos - p.pos).r2() < body2) {
                return true;
            }
        }
    }
    const double touch = M_largest_size + M_field.ball_size + CONTACT_MARGIN;
    if ((view.ball.pos - p.pos).r2() < touch * touch) {
        return true;
    }

    const double post_x = ServerParam::pitchLength() * 0.5 - ServerParam::goalPostRadius();
    const double post_y = ServerParam::instance().goalWidth() * 0.5 + ServerParam::goalPostRadius();
    for (const Vector2D& pos : {before.pos, p.pos}) {
        const double dx = std::fabs(pos.x) - post_x;
        const double dy = std::fabs(pos.y) - post_y;
        if (dx * dx + dy * dy < POST_REACH * POST_REACH) {
            return true;
        }
    }
    return false;
}

bool MotionTypeAnalyzer::refereeMayMove(const WorldStep& view, const SeenPlayer& p,
                                        const SeenPlayer& before) const
{
    const PlayMode mode = view.mode.type();
    if (mode == PlayOn) {
        return false;
    }

    const double keep_clear = CLEAR_DISTANCE + STEP_REACH;
    if (mode == KickOff || mode == AfterGoal) {
        // Before a kick-off the referee puts players back into their own
        // half (on the half-way line at most) and out of the centre circle.
        const double sign = (p.side == LEFT ? 1.0 : -1.0);
        if (sign * before.pos.x > -STEP_REACH || sign * p.pos.x > -STEP_REACH) {
            return true;
        }
        if (before.pos.r() < keep_clear || p.pos.r() < keep_clear) {
            return true;
        }
    }

    // At a set play the referee puts players near the ball back out of its
    // clearing distance, after the step's movement and with velocity 0
    // (Referee::clearPlayersFromBall, Player::place): a player that ends the
    // step moving was not put back. At a goal kick it also moves players out
    // of the penalty area, keeping their velocity.
    const bool moving = p.vel.x != 0.0 || p.vel.y != 0.0;
    if (!moving
        && ((before.pos - view.previous_ball.pos).r() < keep_clear || (p.pos - view.ball.pos).r() < keep_clear)) {
        return true;
    }
    if (mode == GoalKick) {
        const double area_x = ServerParam::pitchLength() * 0.5 - ServerParam::penaltyAreaLength() - STEP_REACH;
        const double area_y = ServerParam::penaltyAreaWidth() * 0.5 + STEP_REACH;
        for (const Vector2D& pos : {before.pos, p.pos}) {
            if (std::fabs(pos.x) > area_x && std::fabs(pos.y) < area_y) {
                return true;
            }
        }
    }
    return false;
}

std::string MotionTypeAnalyzer::evidenceNames(std::uint8_t bits)
{
    static const struct {
        std::uint8_t bit;
        const char* name;
    } names[] = {{MOVEMENT, "movement"}, {DASH, "dash"}, {TURN, "turn"}, {KICK, "kick"}, {RUN, "run"}};
    std::string text;
    for (const auto& n : names) {
        if (bits & n.bit) {
            text += text.empty() ? "" : " ";
            text += n.name;
        }
    }
    return text;
}

void MotionTypeAnalyzer::weigh(int unum, PlayerAnalysis& analysis, const motion_evidence::PlayerStep& step,
                               bool kicker, const motion_evidence::BallStep& ball)
{
    const std::size_t n = M_types.size();
    const motion_evidence::StepFacts facts = motion_evidence::stepFacts(step, M_field);
    motion_evidence::KickFacts kick;
    if (kicker) {
        kick = motion_evidence::kickFacts(step, ball, M_field);
    }
    bool any_fits = false;
    for (std::size_t id = 0; id < n; ++id) {
        std::uint8_t failed = 0;
        if (M_type_known[id]) {
            const motion_evidence::TypeLimits& type = M_types[id];
            // One impossibility is enough for the step: the cheapest and
            // sharpest test first, the others only for the types it keeps.
            if (!motion_evidence::movementFits(facts, type)) {
                failed = MOVEMENT;
            } else if (!motion_evidence::dashFits(facts, type)) {
                failed = DASH;
            } else if (!motion_evidence::turnFits(facts, type, M_field)) {
                failed = TURN;
            } else if (kicker && !motion_evidence::kickFits(kick, type, M_field)) {
                failed = KICK;
            }
            any_fits = any_fits || failed == 0;
        }
        M_step_evidence[id] = failed;
    }

    M_run_extended[unum - 1] = true;
    weighRun(analysis, step, facts, any_fits);

    // What no type can do happened by something else: evidence of nothing.
    if (!any_fits) {
        return;
    }
    ++analysis.steps_used;
    bool ruled_out_now = false;
    std::uint8_t settling = 0;
    for (std::size_t id = 0; id < n; ++id) {
        if (M_step_evidence[id] != 0) {
            if (analysis.violations[id] < 255) {
                ++analysis.violations[id];
            }
            analysis.evidence[id] |= M_step_evidence[id];
            if (analysis.violations[id] == RULED_OUT) {
                ruled_out_now = true;
                settling |= M_step_evidence[id];
            }
        }
    }
    if (ruled_out_now) {
        analysis.settled_by = settling;
        if (worldLogged()) {
            logStep(unum, analysis, step);
        }
    }
}

void MotionTypeAnalyzer::weighRun(PlayerAnalysis& analysis, const motion_evidence::PlayerStep& step,
                                  const motion_evidence::StepFacts& facts, bool explained)
{
    // What no type explains moved the player by something else, and so may
    // the server's putting back players beyond the field's outer edge
    // (Stadium::placePlayersInField, which keeps the velocity).
    const double edge_x = ServerParam::pitchLength() * 0.5 + PITCH_MARGIN - OUTER_EDGE_REACH;
    const double edge_y = ServerParam::pitchWidth() * 0.5 + PITCH_MARGIN - OUTER_EDGE_REACH;
    if (!explained || std::fabs(step.pos1.x) > edge_x || std::fabs(step.pos1.y) > edge_y) {
        analysis.run = motion_evidence::RunFacts();
        return;
    }
    motion_evidence::extendRun(analysis.run, step, facts);
    if (analysis.run.steps < 2) {
        return;  // one step is the movement test itself
    }

    // Only the types still in play are weighed: one ruled out already would
    // break every run.
    const std::size_t n = M_types.size();
    int candidates = 0;
    int failing = 0;
    for (std::size_t id = 0; id < n; ++id) {
        if (M_type_known[id] && analysis.violations[id] < RULED_OUT) {
            ++candidates;
            if (!motion_evidence::runFits(analysis.run, M_types[id])) {
                ++failing;
                M_step_evidence[id] |= RUN;
            }
        }
    }
    if (failing == 0) {
        return;
    }
    // A run that no type left can explain met something else on its way.
    if (failing == candidates) {
        for (std::size_t id = 0; id < n; ++id) {
            M_step_evidence[id] &= static_cast<std::uint8_t>(~RUN);
        }
    }
    // The next evidence comes from steps of its own.
    analysis.run = motion_evidence::RunFacts();
}

void MotionTypeAnalyzer::logStep(int unum, const PlayerAnalysis& analysis,
                                 const motion_evidence::PlayerStep& step) const
{
    // One record per step that ruled a type out: the observation, what it
    // ruled out and by which evidence, what is left.
    std::string ruled_out;
    std::string left;
    for (std::size_t id = 0; id < M_types.size(); ++id) {
        if (!M_type_known[id]) {
            continue;
        }
        if (M_step_evidence[id] != 0 && analysis.violations[id] == RULED_OUT) {
            ruled_out += ' ' + std::to_string(id) + " (" + evidenceNames(M_step_evidence[id]) + ")";
        } else if (analysis.violations[id] < RULED_OUT) {
            left += ' ' + std::to_string(id);
        }
    }
    debugLog.addText(debug_level::WORLD,
                     "type analysis: opponent %d: pos (%g %g) -> (%g %g), vel (%g %g) -> (%g %g), body %g -> %g;"
                     " ruled out%s; left%s",
                     unum, step.pos0.x, step.pos0.y, step.pos1.x, step.pos1.y, step.vel0.x, step.vel0.y, step.vel1.x,
                     step.vel1.y, step.body0, step.body1, ruled_out.c_str(), left.empty() ? " none" : left.c_str());
}

void MotionTypeAnalyzer::decide(const WorldStep& view, AnalysisEvents& events)
{
    for (const SeenPlayer* p : view.theirs) {
        if (!validUnum(p->unum)) {
            continue;
        }
        PlayerAnalysis& a = M_opponents[p->unum - 1];
        if (p->goalie) {
            a.type = 0;
            continue;
        }
        // With a type the server has not described, one type left could be
        // the wrong one.
        if (a.type != -1 || a.steps_used == 0 || !M_all_types_known) {
            continue;
        }

        int left = 0;
        int remaining = -1;
        for (std::size_t id = 0; id < M_types.size(); ++id) {
            if (M_type_known[id] && a.violations[id] < RULED_OUT) {
                ++left;
                if (remaining < 0) {
                    remaining = static_cast<int>(id);
                }
            }
        }

        if (left == 0) {
            events.add({AnalysisEvent::Kind::OPPONENT_TYPE_RESTARTED, p->unum, -1});
            debugLog.addText(debug_level::WORLD, "type analysis: opponent %d: every type ruled out; restart", p->unum);
            resetPlayer(p->unum);
        } else if (left == 1) {
            events.add({AnalysisEvent::Kind::OPPONENT_TYPE_KNOWN, p->unum, remaining});
            a.type = remaining;
            a.declared_cycle = view.time.cycle;
            if (worldLogged()) {
                debugLog.addText(debug_level::WORLD,
                                 "type analysis: opponent %d: determined type %d after %d steps, settled by %s;"
                                 " impossible steps of its own: %d (%s)",
                                 p->unum, remaining, a.steps_used, evidenceNames(a.settled_by).c_str(),
                                 a.violations[remaining], evidenceNames(a.evidence[remaining]).c_str());
            }
        }
    }
}

}  // namespace pelk
