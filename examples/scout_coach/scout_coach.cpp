// scout_coach: an online coach of one's own on the pelk library. It does all
// that the framework's coach agent does (registers, follows the global view,
// infers the opponents' hidden player types, writes its trace) and adds its
// own report: each opponent's player type as soon as it is known, and the
// score when the match is over.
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

#include <array>
#include <iostream>
#include <string>

namespace {

class ScoutCoach : public pelk::CoachAgent {
public:
    ScoutCoach() { M_reported.fill(-1); }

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
    std::array<int, 11> M_reported;  // the last type seen per uniform number - 1
};

}  // namespace

int main(int argc, char** argv)
{
    std::cout << "scout_coach on pelk " << PELK_VERSION_STRING << std::endl;
    ScoutCoach coach;
    return pelk::runAgent(coach, argc, argv);
}
