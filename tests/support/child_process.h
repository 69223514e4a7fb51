#ifndef TESTS_SUPPORT_CHILD_PROCESS_H
#define TESTS_SUPPORT_CHILD_PROCESS_H

#include <string>
#include <vector>
#include <sys/types.h>

namespace pelk_test {

// A program run as a child process (fork/exec), with its standard output
// and error captured into temporary files, so the child never blocks on a
// full pipe and the texts can be read at any time. Standard input is
// /dev/null. The destructor kills (SIGKILL) and reaps a child still running
// and removes the files.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program (a path) with args (argv[1..]); working_dir, when not
    // empty, is the child's current directory. False when it could not be
    // started (a failed exec shows as exit status 127).
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::string& working_dir = std::string());

    pid_t pid() const { return M_pid; }
    bool running();
    // Sends sig to the child; false when it is not running.
    bool sendSignal(int sig);

    // Waits at most timeout_ms for the child to end. Returns its exit status,
    // 128 + the signal number when a signal ended it, or -1 on timeout; on
    // timeout the child is killed by its PID and reaped. Later calls return
    // the same status.
    int waitExit(int timeout_ms);
    // True when a signal ended the child (valid after waitExit).
    bool killedBySignal() const { return M_killed_by_signal; }

    // Everything the child has written so far.
    std::string stdoutText() const;
    std::string stderrText() const;
    // Waits at most timeout_ms until the standard output (or error) holds text.
    bool waitForStdout(const std::string& text, int timeout_ms) const;
    bool waitForStderr(const std::string& text, int timeout_ms) const;

private:
    bool reap(bool block);

    pid_t M_pid = -1;
    bool M_exited = false;
    bool M_killed_by_signal = false;
    int M_status = -1;
    std::string M_out_path;
    std::string M_err_path;
};

}  // namespace pelk_test

#endif
