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

#include <pelk/coach/coach_agent.h>
#include <pelk/net/basic_client.h>
#include <pelk/version.h>

#include <array>
#include <csignal>
#include <iostream>
#include <string>

namespace {

class ScoutCoach : public pelk::CoachAgent {
public:
    ScoutCoach() { M_reported.fill(-1); }

    // Called once, when the match is over or the server is gone.
    void handleExit() override
    {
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

// A termination signal only asks the client loop to stop; main says goodbye.
extern "C" void onTerminationSignal(int signal_number) { pelk::BasicClient::requestStop(signal_number); }

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGINT, onTerminationSignal);
    std::signal(SIGTERM, onTerminationSignal);
    std::cout << "scout_coach on pelk " << PELK_VERSION_STRING << std::endl;

    pelk::BasicClient client;
    ScoutCoach coach;
    if (!coach.init(&client, argc, argv)) {
        return 1;  // --help, or an option that stops the start
    }
    client.run(&coach);
    if (pelk::BasicClient::stopRequested() != 0) {
        coach.handleExit();  // run() leaves the exit path to its caller after a stop
        return 1;
    }
    return 0;
}
