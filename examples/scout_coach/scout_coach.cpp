// scout_coach: an online coach of one's own on the pelk library. It does all
// that the framework's coach agent does (registers, follows the global view,
// infers the opponents' hidden player types, writes its trace) and adds its
// own report: each opponent's player type as soon as it is known, and, when
// the match is over, the score and which team was nearer the ball in running
// play (an analysis of its own, registered with the world model).
//
//   scout_coach --team_name MYTEAM --host localhost       coaches a live match
//   scout_coach --team_name MYTEAM --client_source_type MAT --log_dir DIR
//                                   replays the trace DIR/MYTEAM-coachMAT.log
//   scout_coach --help                                    every option
//
// The exit status tells how the run ended: 0 after a match (and --help), 1 on
// SIGINT / SIGTERM / SIGHUP, 2 to 7 when it could not start (pelk::EXIT_...).

#include <pelk/coach/coach_agent.h>
#include <pelk/coach/run_agent.h>
#include <pelk/version.h>
#include <pelk/world/world_analysis.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// In how many views of running play each team had the player nearest to the
// ball. The world model hands it every view; it keeps two counts.
class BallNearness : public pelk::WorldAnalysis {
public:
    void step(const pelk::WorldStep& step, pelk::AnalysisEvents& /*events*/) override
    {
        if (!step.mode.isPlayOn()) {
            return;
        }
        const double ours = nearest(step.ours, step.ball.pos);
        const double theirs = nearest(step.theirs, step.ball.pos);
        if (ours < theirs) {
            ++M_ours;
        } else if (theirs < ours) {
            ++M_theirs;
        }
    }

    long ours() const { return M_ours; }
    long theirs() const { return M_theirs; }

private:
    static double nearest(const std::vector<const pelk::SeenPlayer*>& players, const pelk::Vector2D& ball)
    {
        double best = 1.0e9;
        for (const pelk::SeenPlayer* p : players) {
            best = std::min(best, (p->pos - ball).r());
        }
        return best;
    }

    long M_ours = 0;
    long M_theirs = 0;
};

class ScoutCoach : public pelk::CoachAgent {
public:
    ScoutCoach() : M_nearness(mutableWorld().addAnalysis(std::make_unique<BallNearness>()))
    {
        M_reported.fill(-1);
    }

    // Called once, when the match is over, the server is gone or the run
    // could not start.
    void handleExit() override
    {
        if (!registered()) {
            pelk::CoachAgent::handleExit();  // no match to tell of
            return;
        }
        const pelk::GlobalWorldModel& wm = world();
        const bool left = wm.ourSide() == pelk::LEFT;
        const std::string& their_name = left ? wm.teamNameRight() : wm.teamNameLeft();
        std::cout << "scout: final score " << config().teamName() << " "
                  << (left ? wm.gameMode().scoreLeft() : wm.gameMode().scoreRight()) << " : "
                  << (left ? wm.gameMode().scoreRight() : wm.gameMode().scoreLeft()) << " "
                  << (their_name.empty() ? "opponent" : their_name) << std::endl;
        const long views = M_nearness.ours() + M_nearness.theirs();
        if (views > 0) {
            std::cout << "scout: nearer the ball in running play: " << config().teamName() << " "
                      << (100 * M_nearness.ours() + views / 2) / views << "% of " << views << " views" << std::endl;
        }
        pelk::CoachAgent::handleExit();
    }

protected:
    // The decision of one game time; the agent calls it at most once per time.
    void actionImpl() override
    {
        const pelk::SideId their_side = pelk::opponentSide(world().ourSide());
        for (int unum = 1; unum <= 11; ++unum) {
            const int type = world().playerTypeId(their_side, unum);  // -1: not known
            if (type != -1 && type != M_reported[unum - 1]) {
                std::cout << "scout: " << currentTime() << " opponent " << unum << " has player type " << type
                          << std::endl;
            }
            M_reported[unum - 1] = type;
        }
    }

private:
    const BallNearness& M_nearness;  // registered with the world model, which owns it
    std::array<int, 11> M_reported;  // the last type seen per uniform number - 1
};

}  // namespace

int main(int argc, char** argv)
{
    std::cout << "scout_coach on pelk " << PELK_VERSION_STRING << std::endl;
    ScoutCoach coach;
    return pelk::runAgent(coach, argc, argv);
}
