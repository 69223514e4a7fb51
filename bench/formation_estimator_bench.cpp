// The formation estimator's work per view of the opponents: add() with a
// refit of every player and the lines every 25 play-on views, on the views of
// a real match (tests/data/analysis/formation/steady-442-left.txt.gz). The
// estimator is warmed up on the first 1000 views, so every fit and the change
// test run in the timed part; its heap allocations per view are counted.

#include "bench_support.h"

#include "pelk/analysis/formation_estimator.h"
#include "support/formation_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const std::size_t kWarmUp = 1000;

void formationAdd(benchmark::State& state)
{
    static const pelk_test::FormationFixture fixture =
        pelk_test::readFormationFixture(TEST_DATA_DIR "/analysis/formation/steady-442-left.txt.gz");
    const std::vector<pelk::FormationSample>& views = fixture.views;
    const bool own_goal_left = fixture.own_goal_left;
    if (views.size() <= kWarmUp) {
        state.SkipWithError("formation fixture missing");
        return;
    }
    auto fresh = [&] {
        auto e = std::make_unique<pelk::FormationEstimator>(own_goal_left);
        for (std::size_t i = 0; i < kWarmUp; ++i)
            e->add(views[i]);
        return e;
    };
    auto estimator = fresh();
    std::size_t i = kWarmUp;
    std::size_t timed_allocations = 0;
    for (auto _ : state) {
        if (i == views.size()) {
            state.PauseTiming();
            estimator = fresh();
            i = kWarmUp;
            state.ResumeTiming();
        }
        const std::size_t before = pelk_bench::allocationCount();
        benchmark::DoNotOptimize(estimator->add(views[i]));
        timed_allocations += pelk_bench::allocationCount() - before;
        ++i;
    }
    state.counters["allocs/msg"] = static_cast<double>(timed_allocations) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(formationAdd)->Name("formation/add");
