// Runs the in-process benchmarks (Google Benchmark flags apply) and then
// prints each figure beside the limit measured in the same run, as rows of
// a Markdown table.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps the CPU time per iteration (in microseconds) of every run it
// reports (on a shared machine the wall time also holds the time the process
// waited for a processor); with repetitions, the median aggregate wins.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    SummaryReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    // Google Benchmark hands over the runs of one benchmark at a time. The base class prints them
    // first, then each usable run is filed under its run name, which leaves out the aggregate
    // suffix, so a median lands on the same key as its repetitions.
    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            // A failed run leaves no entry, so has() answers false for it and main leaves out what
            // depends on it.
            if (run.error_occurred) {
                continue;
            }
            const std::string name = run.run_name.str();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Mean, standard deviation and the other aggregates share the run name, so without
            // this check one of them could be stored as the benchmark's time.
            if (run.run_type == Run::RT_Aggregate && !median) {
                continue;
            }
            // The first plain run fills the entry and later repetitions leave it alone, but a
            // median overwrites it. Repetitions of 14, 12 and 13 µs store 14 until the median, 13,
            // replaces it.
            if (median || M_micros.count(name) == 0) {
                // The multiplier is the number of time units in a second: for nanoseconds 1e6 /
                // 1e9 = 0.001, so 12500 ns becomes 12.5 µs.
                const double to_micros = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
                M_micros[name] = run.GetAdjustedCPUTime() * to_micros;
                M_counters[name] = run.counters;
            }
        }
    }

    bool has(const std::string& name) const { return M_micros.count(name) > 0; }
    // Throws std::out_of_range for a name without an entry, so callers ask has() first.
    double micros(const std::string& name) const { return M_micros.at(name); }
    double counter(const std::string& name, const std::string& key) const
    {
        // A missing counter gives -1, which no count can be, so a row that demands exactly 0 shows
        // MISSED instead of passing for lack of data.
        const auto it = M_counters.find(name);
        if (it == M_counters.end() || it->second.count(key) == 0) {
            return -1.0;
        }
        return it->second.at(key).value;
    }

private:
    // Both maps are filled in the same step under the same key, so has() speaks for the counters'
    // entry too.
    std::map<std::string, double> M_micros;
    std::map<std::string, benchmark::UserCounters> M_counters;
};

std::string micros(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f µs", value);
    return text;
}

std::string ratio(double figure, double limit)
{
    char text[32];
    // A limit of zero or less prints as 0.0× instead of dividing by it; 15 against 5 prints 3.0×.
    std::snprintf(text, sizeof(text), "%.1f×", limit > 0.0 ? figure / limit : 0.0);
    return text;
}

// The target is only text and met is the caller's own comparison, so the two must be changed
// together. The comparison uses the unrounded value: 19.996 prints as 20.00 µs and still meets "<
// 20 µs".
void printRow(const std::string& measure, const std::string& figure, const std::string& limit,
              const std::string& ratios, const std::string& target, bool met)
{
    std::cout << "| " << measure << " | " << figure << " | " << limit << " | " << ratios << " | " << target << " | "
              << (met ? "met" : "MISSED") << " |" << std::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    // Initialize removes the flags it knows from argv, so whatever is left over is reported as
    // unrecognized and ends the program before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // These names must equal the ones given to Name() where the benchmarks are registered; if one
    // of the three required below differs, has() fails and no table is printed.
    const std::string figure = "see_global/parse+world_model";
    const std::string agent = "see_global/agent_dispatch";
    const std::string strtod_limit = "see_global/read_once_limit";
    const std::string fast_limit = "see_global/read_once_from_chars";
    if (!reporter.has(figure) || !reporter.has(strtod_limit) || !reporter.has(fast_limit)) {
        return 0;  // filtered out, or skipped with an error shown above
    }
    const double slow = reporter.micros(strtod_limit);
    const double fast = reporter.micros(fast_limit);
    const std::string limit = "read once: memchr/strtod " + micros(slow) + ", memchr/from_chars " + micros(fast);
    std::cout << std::endl;
    std::cout << "| measure | figure | limit, same run | ratio | target | |" << std::endl;
    std::cout << "|---|---|---|---|---|---|" << std::endl;
    const double work = reporter.micros(figure);
    // The ratio cell keeps the order of the limit cell, strtod first. With work 10, slow 5 and
    // fast 2 it reads 2.0× / 5.0×.
    printRow("one cycle's work: a see_global of 22 players parsed, world model and type analyser, CPU time per "
             "message",
             micros(work), limit, ratio(work, slow) + " / " + ratio(work, fast), "< 20 µs", work < 20.0);
    // A case of the motion analysis: its time, then its allocations.
    const auto motionRows = [&](const std::string& name, const std::string& what, const std::string& allocs_what) {
        // A variant that was filtered out or failed drops both its rows and leaves the rest of the
        // table as it is.
        if (!reporter.has(name)) {
            return;
        }
        const double busy = reporter.micros(name);
        printRow(what, micros(busy), "the same", ratio(busy, slow) + " / " + ratio(busy, fast), "< 10 µs", busy < 10.0);
        char count[32];
        std::snprintf(count, sizeof(count), "%g", reporter.counter(name, "allocs/msg"));
        printRow(allocs_what, count, "", "", "0", reporter.counter(name, "allocs/msg") == 0.0);
    };
    motionRows("see_global/parse+world_model+motion",
               "the same with the motion type analysis, all ten field opponents under analysis",
               "heap allocations per message with the motion analysis");
    motionRows("see_global/parse+world_model+motion_runs",
               "the same with the runs of steps under way (put back under analysis once declared)",
               "heap allocations per message with the runs under way");
    motionRows("see_global/every_analysis",
               "every analysis the agent runs: both teams' fatigue, the motion analysis with its runs, the "
               "opponents' formation",
               "heap allocations per message with every analysis");
    if (reporter.has(agent)) {
        const double whole = reporter.micros(agent);
        printRow("the agent's whole handling of that message (dispatch, time keeping, sensor, world model)",
                 micros(whole), "the same", ratio(whole, slow) + " / " + ratio(whole, fast), "< 20 µs", whole < 20.0);
    }
    const double allocations = reporter.counter(figure, "allocs/msg");
    char count[32];
    std::snprintf(count, sizeof(count), "%g", allocations);
    // The exact comparison with zero is sound because the counter is a total divided by the
    // iterations: a single allocation in 100 messages already gives 0.01 and a MISSED.
    printRow("heap allocations per message (parse, world model, analyser)", count, "", "", "0", allocations == 0.0);
    const std::string formation = "formation/add";
    if (reporter.has(formation)) {
        const double view = reporter.micros(formation);
        printRow("the opponents' formation estimate: one view of 11 players, a refit every 25 views, CPU time",
                 micros(view), "the same", ratio(view, slow) + " / " + ratio(view, fast), "< 10 µs", view < 10.0);
        // One iteration of this benchmark adds one view, so its "allocs/msg" counter is read here
        // as allocations per view. The buffer can be reused because the earlier row is already
        // printed.
        std::snprintf(count, sizeof(count), "%g", reporter.counter(formation, "allocs/msg"));
        printRow("heap allocations per view in the formation estimate", count, "", "", "0",
                 reporter.counter(formation, "allocs/msg") == 0.0);
    }
    // A MISSED row does not change the exit status; the verdicts are only in the table.
    return 0;
}
