#ifndef TESTS_COACH_WORLD_SCENE_H
#define TESTS_COACH_WORLD_SCENE_H

// Synthetic global views for the world model and type analyser tests: a scene
// of ball and players is written as a see_global text of the current
// protocol, read by the real visual sensor and handed to a world model, as
// the agent's handlers do.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pelk/analysis/fatigue_model.h"
#include "pelk/analysis/player_type_analyzer.h"
#include "pelk/world/global_visual_sensor.h"
#include "pelk/world/global_world_model.h"
#include "pelk/common/game_mode.h"
#include "pelk/common/game_time.h"
#include "pelk/param/player_param.h"
#include "pelk/param/server_param.h"

namespace pelk_test {

// Server parameters from named pairs, as the server sends them.
inline void setServerParams(const std::string& pairs)
{
    ASSERT_TRUE(pelk::ServerParam::instance().parse(("(server_param " + pairs + ")").c_str(), 13.0)) << pairs;
}

// The number of player types the server offers.
inline void setPlayerTypes(int n)
{
    const std::string message = "(player_param (player_types " + std::to_string(n) + "))";
    ASSERT_TRUE(pelk::PlayerParam::instance().parse(message.c_str(), 13.0));
}

struct ScenePlayer {
    std::string team;  // without quotes
    int unum;
    bool goalie;
    double x, y, vx, vy, body, neck;
    std::string tokens;  // action tokens after the numbers ("45 k t"), may be empty
};

struct Scene {
    double bx = 0.0, by = 0.0, bvx = 0.0, bvy = 0.0;
    std::vector<ScenePlayer> players;

    ScenePlayer* find(const std::string& team, int unum)
    {
        for (ScenePlayer& p : players) {
            if (p.team == team && p.unum == unum) {
                return &p;
            }
        }
        return nullptr;
    }
};

inline std::string seeGlobalText(long cycle, const Scene& scene)
{
    std::ostringstream os;
    os.precision(17);
    os << "(see_global " << cycle << " ((g l) -52.5 0) ((g r) 52.5 0) ((b) " << scene.bx << ' ' << scene.by << ' '
       << scene.bvx << ' ' << scene.bvy << ')';
    for (const ScenePlayer& p : scene.players) {
        os << " ((p \"" << p.team << "\" " << p.unum << (p.goalie ? " goalie" : "") << ") " << p.x << ' ' << p.y
           << ' ' << p.vx << ' ' << p.vy << ' ' << p.body << ' ' << p.neck;
        if (!p.tokens.empty()) {
            os << ' ' << p.tokens;
        }
        os << ')';
    }
    os << ')';
    return os.str();
}

// The play mode, the sensor and the world model, fed as the agent feeds them,
// with the agent's analyses: the own players' fatigue and the classic type
// inference.
struct WorldDriver {
    pelk::GameMode mode;
    pelk::GlobalVisualSensor sensor;
    pelk::GlobalWorldModel world;
    pelk::FatigueModel& fatigue = world.addAnalysis(std::make_unique<pelk::FatigueModel>());
    pelk::PlayerTypeAnalyzer& classic = world.setTypeInference(std::make_unique<pelk::PlayerTypeAnalyzer>());

    void referee(const std::string& text, const pelk::GameTime& t)
    {
        ASSERT_TRUE(mode.update(text, t)) << text;
        world.updateGameMode(mode, t);
    }

    void see(const Scene& scene, const pelk::GameTime& t)
    {
        const std::string text = seeGlobalText(t.cycle, scene);
        sensor.parse(text.c_str(), 13.0, t);
        ASSERT_EQ(sensor.time(), t);
        world.updateAfterSeeGlobal(sensor, t);
        for (const pelk::AnalysisEvent& event : world.events()) {
            pelk::printAnalysisEvent(std::cout, world.time(), world.ourTeamName(), event);
        }
    }
};

}  // namespace pelk_test

#endif
