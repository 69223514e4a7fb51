// What the own players say of their stamina and recovery corrects the fatigue
// estimates, within the resolution of the message; claims no player can make
// are ignored (with a line in the debug log).

#include "pelk/analysis/fatigue_model.h"
#include "pelk/world/global_world_model.h"
#include "pelk/audio/audio_memory.h"
#include "pelk/param/server_param.h"

#include "coach/world_scene.h"
#include "support/output_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using pelk::GameTime;
using pelk_test::OutputCapture;

TEST(FatigueClaimsTest, ClaimsBringTheEstimateWithinTheirResolution)
{
    pelk_test::setServerParams("(stamina_max 8000)(recover_min 0.5)(recover_init 1)");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        bool recovery;  // else stamina
        int unum;
        double claim, tolerance;
        bool accepted;
        double after;  // the estimate after the claim (fresh: 8000, 1.0)
    } cases[] = {
        {"a lower stamina pulls the estimate down to its band", false, 4, 3000.0, 55.0, true, 3055.0},
        {"a claim within the band leaves the estimate", false, 4, 7980.0, 55.0, true, 8000.0},
        {"a stamina at the top", false, 4, 8000.0, 0.0, true, 8000.0},
        {"a stamina of nothing", false, 4, 0.0, 0.0, true, 0.0},
        {"a lower recovery", true, 4, 0.7, 0.003, true, 0.703},
        {"a stamina above stamina_max", false, 4, 9000.0, 55.0, false, 8000.0},
        {"a negative stamina", false, 4, -200.0, 55.0, false, 8000.0},
        {"not a number", false, 4, nan, 55.0, false, 8000.0},
        {"a recovery below recover_min", true, 4, 0.3, 0.003, false, 1.0},
        {"a recovery above 1", true, 4, 1.2, 0.003, false, 1.0},
        {"an unknown player", false, 12, 3000.0, 55.0, false, 8000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pelk::FatigueModel model;
        OutputCapture capture;
        const bool accepted = c.recovery ? model.heardRecovery(c.unum, c.claim, c.tolerance)
                                         : model.heardStamina(c.unum, c.claim, c.tolerance);
        EXPECT_EQ(accepted, c.accepted);
        // A rejected claim goes to the debug log, never to the program's streams.
        EXPECT_EQ(capture.err(), "");
        EXPECT_EQ(capture.out(), "");
        const pelk::FatigueModel::State& s = model.player(c.unum == 12 ? 4 : c.unum);
        EXPECT_NEAR(c.recovery ? s.recovery : s.stamina, c.after, 1e-9);
    }
}

TEST(FatigueClaimsTest, TheWorldModelTakesWhatItsPlayersSaidBeforeTheNextStep)
{
    pelk_test::setServerParams("(stamina_max 8000)(recover_min 0.5)(recover_init 1)(stamina_inc_max 45)");
    pelk_test::WorldDriver d;
    const auto memory = std::make_shared<pelk::AudioMemory>();
    d.world.setAudioMemory(memory);
    d.world.setOurSide(pelk::LEFT);
    d.world.setTeamName(pelk::LEFT, "KESTRO_base");

    pelk_test::Scene scene;
    scene.players.push_back({"KESTRO_base", 5, false, -10.0, 0.0, 0.0, 0.0, 0.0, 0.0, ""});
    d.referee("play_on", GameTime(100, 0));
    d.see(scene, GameTime(100, 0));
    ASSERT_TRUE(d.fatigue.player(5).known);
    EXPECT_DOUBLE_EQ(d.fatigue.player(5).stamina, 8000.0);

    // Player 5 says at 100 that he has a quarter of his stamina, and a
    // recovery halfway down; the next view (a step standing still, which
    // brings back recovery × stamina_inc_max) starts from there.
    memory->setStamina(5, 0.25, GameTime(100, 0));
    memory->setRecovery(5, 0.5, GameTime(100, 0));
    d.see(scene, GameTime(101, 0));
    const pelk::FatigueModel::State s = d.fatigue.player(5);
    const double step = 0.5 / 73.0;
    EXPECT_NEAR(s.recovery, 0.75, step * 0.5 + 1e-9);
    EXPECT_NEAR(s.stamina, 2000.0 + s.recovery * 45.0, step * 8000.0 + 1e-6);

    // The same heard lists are not taken twice: the estimate now runs on.
    d.see(scene, GameTime(102, 0));
    EXPECT_GT(d.fatigue.player(5).stamina, s.stamina);
}
