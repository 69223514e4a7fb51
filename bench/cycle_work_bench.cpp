// One cycle's work of the coach, in process: a recorded see_global of 22
// players read by the visual sensor and taken into the world model, whose
// type analyser then tests the opponents under analysis. Beside it the limit
// for the same bytes: one pass of memchr/strtod over the numbers.
//
// The messages are 101 consecutive see_global messages of a real match
// (cycles 12 to 112, play on), after the real handshake and the opponents'
// hidden type changes, so every analyser test runs and two opponent types
// get declared in each pass. The first message of a pass only primes the
// model; the other 100 are timed. A pass starts from a fresh model so the
// observations stay consecutive.

#include "bench_support.h"

#include "pelk/analysis/fatigue_model.h"
#include "pelk/analysis/motion_type_analyzer.h"
#include "pelk/analysis/opponent_formation.h"
#include "pelk/analysis/player_type_analyzer.h"
#include "pelk/coach/coach_agent.h"
#include "pelk/world/global_visual_sensor.h"
#include "pelk/world/global_world_model.h"
#include "pelk/common/game_mode.h"
#include "pelk/param/player_param.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

const double kVersion = 13.0;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The recorded messages: those that set the scene (type changes, the first
// see_global, the play mode) and the see_global messages that are timed.
struct RecordedCycles {
    std::vector<std::string> setup;
    std::vector<std::string> timed;
    std::vector<pelk::GameTime> times;  // of the timed messages
    bool ok = false;
};

const RecordedCycles& recordedCycles()
{
    static const RecordedCycles cycles = [] {
        RecordedCycles c;
        if (pelk_bench::setUpHandshake(TEST_DATA_DIR "/param/match-v13-full-KESTRO_base.log") == 0) {
            std::cerr << "no player types in the recorded handshake" << std::endl;
            return c;
        }
        int see_globals = 0;
        for (const std::string& msg : pelk_bench::loadTraceMessages(
                 BENCH_DATA_DIR "/match-v13-full-KESTRO_base-c12-112.log")) {
            const bool see_global = startsWith(msg, "(see_global ");
            see_globals += see_global ? 1 : 0;
            if (see_globals < 2) {
                c.setup.push_back(msg);
            } else if (see_global) {
                c.timed.push_back(msg);
                c.times.emplace_back(pelk_bench::messageCycle(msg), 0);
            } else {
                std::cerr << "unexpected message among the timed ones: " << msg.substr(0, 40) << std::endl;
                return c;
            }
        }
        c.ok = !c.timed.empty();
        return c;
    }();
    return cycles;
}

// The sensor and the world model fed as the agent's handlers feed them, with
// the own players' fatigue and a type inference, or every analysis the
// agent runs.
struct SensorAndWorld {
    pelk::GlobalVisualSensor sensor;
    pelk::GlobalWorldModel world;
    pelk::GameMode mode;
    const pelk::PlayerTypeAnalyzer* classic = nullptr;

    // motion: the motion type inference (else the classic one); every: the
    // opponents' fatigue and formation too, as the agent runs them.
    explicit SensorAndWorld(bool motion = false, bool every = false)
    {
        world.setOurSide(pelk::LEFT);
        world.addAnalysis(std::make_unique<pelk::FatigueModel>(pelk::FatigueModel::Team::OWN));
        if (motion) {
            world.setTypeInference(std::make_unique<pelk::MotionTypeAnalyzer>(true));
        } else {
            classic = &world.setTypeInference(std::make_unique<pelk::PlayerTypeAnalyzer>());
        }
        if (every) {
            world.addAnalysis(std::make_unique<pelk::FatigueModel>(pelk::FatigueModel::Team::OPPONENTS));
            world.addAnalysis(std::make_unique<pelk::OpponentFormation>());
        }
    }

    void take(const std::string& msg)
    {
        const pelk::GameTime time(pelk_bench::messageCycle(msg), 0);
        int unum = -1;
        int type = -1;
        char mode_text[64];
        long cycle = 0;
        if (startsWith(msg, "(see_global ")) {
            seeGlobal(msg.c_str(), time);
        } else if (std::sscanf(msg.c_str(), "(change_player_type %d %d)", &unum, &type) == 2) {
            world.changePlayerType(world.ourSide(), unum, type);
        } else if (std::sscanf(msg.c_str(), "(change_player_type %d)", &unum) == 1) {
            world.changePlayerType(pelk::RIGHT, unum, -1);
        } else if (std::sscanf(msg.c_str(), "(hear %ld referee %63[^)]", &cycle, mode_text) == 2
                   && mode.update(mode_text, time)) {
            world.updateGameMode(mode, time);
        }
    }

    void seeGlobal(const char* msg, const pelk::GameTime& time)
    {
        sensor.parse(msg, kVersion, time);
        world.updateAfterSeeGlobal(sensor, time);
    }

    int exclusions() const
    {
        int n = 0;
        for (const auto& record : classic->opponents()) {
            for (int excluded : record.excluded) {
                n += excluded;
            }
        }
        return n;
    }
};

// The agent's own path for a message: dispatch, time keeping, sensor, world.
class BenchAgent : public pelk::CoachAgent {
public:
    BenchAgent() { mutableWorld().setOurSide(pelk::LEFT); }
    void take(const char* message) { parseMessage(message); }

protected:
    void actionImpl() override {}
};

// Runs body(i) for the timed messages in turn, one message per iteration;
// fresh() builds a new primed state whenever a pass is complete.
template <typename Fresh, typename Body>
void runPasses(benchmark::State& state, Fresh fresh, Body body)
{
    const RecordedCycles& cycles = recordedCycles();
    if (!cycles.ok) {
        state.SkipWithError("recorded messages missing");
        return;
    }
    pelk_bench::SilencedOutput silenced;
    std::size_t i = 0;
    std::size_t passes = 1;
    std::size_t timed_allocations = 0;
    std::size_t timed_lines = 0;
    auto current = fresh();
    for (auto _ : state) {
        if (i == cycles.timed.size()) {
            state.PauseTiming();
            current = fresh();
            i = 0;
            ++passes;
            state.ResumeTiming();
        }
        const std::size_t allocations = pelk_bench::allocationCount();
        const std::size_t lines = silenced.lines();
        body(*current, i);
        timed_allocations += pelk_bench::allocationCount() - allocations;
        timed_lines += silenced.lines() - lines;
        ++i;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs/msg"] = static_cast<double>(timed_allocations) / iterations;
    state.counters["lines/pass"] = static_cast<double>(timed_lines) / static_cast<double>(passes);
}

void parseAndWorldModel(benchmark::State& state)
{
    const RecordedCycles& cycles = recordedCycles();
    auto fresh = [&cycles] {
        auto s = std::make_unique<SensorAndWorld>();
        for (const std::string& msg : cycles.setup) {
            s->take(msg);
        }
        return s;
    };
    runPasses(state, fresh, [&cycles](SensorAndWorld& s, std::size_t i) {
        s.seeGlobal(cycles.timed[i].c_str(), cycles.times[i]);
    });
    if (!cycles.ok) {
        return;
    }
    // One whole pass, to show what the analyser did with it.
    pelk_bench::SilencedOutput silenced;
    auto s = fresh();
    for (std::size_t i = 0; i < cycles.timed.size(); ++i) {
        s->seeGlobal(cycles.timed[i].c_str(), cycles.times[i]);
    }
    state.counters["exclusions/pass"] = s->exclusions();
}

// The motion analysis declares a changed opponent within a few views; to
// time it at its busiest, all ten field opponents are put back under
// analysis before every message.
void parseAndWorldModelMotion(benchmark::State& state)
{
    const RecordedCycles& cycles = recordedCycles();
    auto fresh = [&cycles] {
        auto s = std::make_unique<SensorAndWorld>(true);
        for (const std::string& msg : cycles.setup) {
            s->take(msg);
        }
        return s;
    };
    runPasses(state, fresh, [&cycles](SensorAndWorld& s, std::size_t i) {
        for (int unum = 2; unum <= 11; ++unum) {
            s.world.changePlayerType(pelk::RIGHT, unum, -1);
        }
        s.seeGlobal(cycles.timed[i].c_str(), cycles.times[i]);
    });
}

// The same with the runs of steps under way: an opponent is put back under
// analysis only once declared, so that the others' runs grow from message to
// message and each is weighed against every type still in play.
void parseAndWorldModelMotionRuns(benchmark::State& state, bool every)
{
    const RecordedCycles& cycles = recordedCycles();
    auto fresh = [&cycles, every] {
        auto s = std::make_unique<SensorAndWorld>(true, every);
        for (const std::string& msg : cycles.setup) {
            s->take(msg);
        }
        for (int unum = 2; unum <= 11; ++unum) {
            s->world.changePlayerType(pelk::RIGHT, unum, -1);
        }
        return s;
    };
    runPasses(state, fresh, [&cycles](SensorAndWorld& s, std::size_t i) {
        for (int unum = 2; unum <= 11; ++unum) {
            if (s.world.typeInference()->opponentType(unum) != -1) {
                s.world.changePlayerType(pelk::RIGHT, unum, -1);
            }
        }
        s.seeGlobal(cycles.timed[i].c_str(), cycles.times[i]);
    });
}

void parseOnly(benchmark::State& state)
{
    const RecordedCycles& cycles = recordedCycles();
    runPasses(
        state, [] { return std::make_unique<pelk::GlobalVisualSensor>(); },
        [&cycles](pelk::GlobalVisualSensor& sensor, std::size_t i) {
            sensor.parse(cycles.timed[i].c_str(), kVersion, cycles.times[i]);
        });
}

void agentDispatch(benchmark::State& state)
{
    const RecordedCycles& cycles = recordedCycles();
    runPasses(
        state,
        [&cycles] {
            auto agent = std::make_unique<BenchAgent>();
            for (const std::string& msg : cycles.setup) {
                agent->take(msg.c_str());
            }
            return agent;
        },
        [&cycles](BenchAgent& agent, std::size_t i) { agent.take(cycles.timed[i].c_str()); });
}

// The limit: the same bytes read once, every number converted by strtod
// (or, with from_chars set, by std::from_chars).
void readOnce(benchmark::State& state, bool from_chars)
{
    const RecordedCycles& cycles = recordedCycles();
    if (!cycles.ok) {
        state.SkipWithError("recorded messages missing");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        if (i == cycles.timed.size()) {
            i = 0;
        }
        const std::string& msg = cycles.timed[i++];
        const char* p = msg.c_str();
        const char* const end = p + msg.size();
        double sum = 0.0;
        int numbers = 0;
        while ((p = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)))) != nullptr) {
            ++p;
            double value = 0.0;
            const char* stop = p;
            if (from_chars) {
                const std::from_chars_result r = std::from_chars(p, end, value);
                stop = r.ec == std::errc() ? r.ptr : p;
            } else {
                char* s = nullptr;
                value = std::strtod(p, &s);
                stop = s;
            }
            if (stop != p) {
                sum += value;
                ++numbers;
                p = stop;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(numbers);
    }
}

}  // namespace

BENCHMARK(parseAndWorldModel)->Name("see_global/parse+world_model");
BENCHMARK(parseAndWorldModelMotion)->Name("see_global/parse+world_model+motion");
BENCHMARK_CAPTURE(parseAndWorldModelMotionRuns, runs, false)->Name("see_global/parse+world_model+motion_runs");
// Every analysis the agent runs: both teams' fatigue, the motion inference
// with its runs, the opponents' formation.
BENCHMARK_CAPTURE(parseAndWorldModelMotionRuns, every, true)->Name("see_global/every_analysis");
BENCHMARK(agentDispatch)->Name("see_global/agent_dispatch");
BENCHMARK(parseOnly)->Name("see_global/parse_only");
BENCHMARK_CAPTURE(readOnce, strtod, false)->Name("see_global/read_once_limit");
BENCHMARK_CAPTURE(readOnce, from_chars, true)->Name("see_global/read_once_from_chars");
