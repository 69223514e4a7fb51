// Times whole commands: wall time around fork/exec/wait, and the child's own
// accounting (user + system time, peak resident size) from wait4. With two
// commands they run in turn, A B A B ..., so both see the same machine.
//
//   pelk_run_timed [-n RUNS] [--warmup N] -- COMMAND [ARG ...] [--vs COMMAND [ARG ...]]
//
// The commands' output goes to /dev/null. For each command one line:
//   LABEL wall_median=S wall_min=S wall_max=S cpu_median=S maxrss_kb=K status=S
// LABEL is "A" or "B"; the times are seconds; maxrss_kb is the largest of all
// runs; status is the exit status of the last run (-1: killed by a signal).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Sample {
    double wall = 0.0;
    double cpu = 0.0;
    long maxrss_kb = 0;
    int status = 0;
};

double seconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool runOnce(const std::vector<char*>& argv, Sample& sample)
{
    const double start = seconds();
    const pid_t pid = ::fork();
    if (pid == -1) {
        std::perror("fork");
        return false;
    }
    if (pid == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        if (null_fd != -1) {
            ::dup2(null_fd, STDIN_FILENO);
            ::dup2(null_fd, STDOUT_FILENO);
            ::dup2(null_fd, STDERR_FILENO);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        return false;
    }
    sample.wall = seconds() - start;
    sample.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    sample.maxrss_kb = usage.ru_maxrss;
    sample.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (sample.status == 127) {
        std::fprintf(stderr, "cannot run %s\n", argv[0]);
        return false;
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* label, const std::vector<Sample>& samples)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    long maxrss = 0;
    for (const Sample& s : samples) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
        maxrss = std::max(maxrss, s.maxrss_kb);
    }
    std::printf("%s wall_median=%.4f wall_min=%.4f wall_max=%.4f cpu_median=%.4f maxrss_kb=%ld status=%d\n", label,
                median(wall), *std::min_element(wall.begin(), wall.end()),
                *std::max_element(wall.begin(), wall.end()), median(cpu), maxrss, samples.back().status);
}

int usage()
{
    std::fprintf(stderr, "usage: pelk_run_timed [-n RUNS] [--warmup N] -- COMMAND [ARG ...] [--vs COMMAND [ARG ...]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    int warmup = 1;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) {
            warmup = std::atoi(argv[++i]);
        } else {
            return usage();
        }
    }
    if (i >= argc || runs < 1 || runs > 100 || warmup < 0 || warmup > 10) {
        return usage();
    }
    std::vector<std::vector<char*>> commands(1);
    for (++i; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vs") == 0) {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    for (auto& command : commands) {
        if (command.empty()) {
            return usage();
        }
        command.push_back(nullptr);
    }
    if (commands.size() > 2) {
        return usage();
    }

    std::vector<std::vector<Sample>> samples(commands.size());
    for (int run = 0; run < warmup + runs; ++run) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            Sample sample;
            if (!runOnce(commands[c], sample)) {
                return 1;
            }
            if (run >= warmup) {
                samples[c].push_back(sample);
            }
        }
    }
    report("A", samples[0]);
    if (samples.size() > 1) {
        report("B", samples[1]);
    }
    return 0;
}
