/*
 * Runs a program with fork and exec and sends its output to two temporary files, which the parent
 * reads by path as often as it likes. start() creates the files and the child, and later questions
 * about the child's state go through reap(), which collects the exit status once and remembers it.
 * After that the PID is no longer signalled, because the system may give it to another process.
 * The files stay readable after the child ends and go away with the object.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace pelk_test {

namespace {

// A fresh close-on-exec temporary file; its path goes to path.
int makeTempFile(const char* tag, std::string* path)
{
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp")
                          + "/pelk_child_" + tag + "_XXXXXX";
    // mkostemp writes the chosen name over the XXXXXX, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // The path is set only for a file that was created, so the destructor does not unlink a name
    // that was never made.
    if (fd != -1) {
        *path = name.data();
    }
    return fd;
}

std::string readFile(const std::string& path)
{
    // The path is still empty when start() has not made the file.
    if (path.empty()) {
        return std::string();
    }
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each round reads the whole file again, so text written before the call counts too. The file is
// checked before the clock, so a timeout of 0 still looks once.
bool waitForText(const std::string& path, const std::string& text, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (readFile(path).find(text) != std::string::npos) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

ChildProcess::~ChildProcess()
{
    if (M_pid > 0 && !M_exited) {
        ::kill(M_pid, SIGKILL);
        // Without this wait the killed child would stay behind as a zombie.
        reap(true);
    }
    if (!M_out_path.empty()) {
        ::unlink(M_out_path.c_str());
    }
    if (!M_err_path.empty()) {
        ::unlink(M_err_path.c_str());
    }
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& working_dir)
{
    if (M_pid > 0) {
        return false;  // one child per object
    }
    const int out_fd = makeTempFile("out", &M_out_path);
    const int err_fd = makeTempFile("err", &M_err_path);
    const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out_fd == -1 || err_fd == -1 || null_fd == -1) {
        for (int fd : {out_fd, err_fd, null_fd}) {
            if (fd != -1) {
                ::close(fd);
            }
        }
        return false;
    }

    // Everything the child needs is built before fork.
    std::vector<std::string> argv_text;
    argv_text.push_back(program);
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) {
        // These pointers lead into argv_text, which must not change from here until execv.
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The copies made by dup2 do not inherit close-on-exec, so 0, 1 and 2 survive execv while
        // the original descriptors close.
        if (::dup2(null_fd, 0) == -1 || ::dup2(out_fd, 1) == -1 || ::dup2(err_fd, 2) == -1) {
            ::_exit(127);
        }
        // The directory changes before execv, so a relative program path is looked up from
        // working_dir.
        if (!working_dir.empty() && ::chdir(working_dir.c_str()) != 0) {
            ::_exit(127);
        }
        ::execv(program.c_str(), argv.data());
        // Reached only when execv fails. The text goes out through write, and the size less 1
        // leaves off the terminating null.
        const char failed[] = "ChildProcess: exec failed\n";
        const ssize_t ignored = ::write(2, failed, sizeof(failed) - 1);
        (void)ignored;
        ::_exit(127);
    }

    ::close(out_fd);
    ::close(err_fd);
    ::close(null_fd);
    if (pid < 0) {
        return false;
    }
    M_pid = pid;
    M_exited = false;
    M_killed_by_signal = false;
    M_status = -1;
    return true;
}

// Returns true once the child has ended and its status is stored. Later calls answer from
// M_exited, since waitpid can collect a child only once.
bool ChildProcess::reap(bool block)
{
    if (M_pid <= 0 || M_exited) {
        return M_exited;
    }
    int status = 0;
    pid_t r;
    do {
        // With WNOHANG a child still running gives 0, which is not M_pid, so the caller gets
        // false. A call interrupted by a signal is repeated.
        r = ::waitpid(M_pid, &status, block ? 0 : WNOHANG);
    } while (r == -1 && errno == EINTR);
    if (r != M_pid) {
        return false;
    }
    M_exited = true;
    if (WIFEXITED(status)) {
        M_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        M_killed_by_signal = true;
        // SIGTERM, 15 on Linux, gives 143.
        M_status = 128 + WTERMSIG(status);
    }
    return true;
}

bool ChildProcess::running()
{
    return M_pid > 0 && !reap(false);
}

bool ChildProcess::sendSignal(int sig)
{
    // An ended child is reaped by this check and gets no signal. One that ends just after it stays
    // unreaped and keeps its PID, so kill cannot hit another process.
    if (!running()) {
        return false;
    }
    return ::kill(M_pid, sig) == 0;
}

int ChildProcess::waitExit(int timeout_ms)
{
    if (M_pid <= 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The child is checked before the clock, so a timeout of 0 still returns the status of one
    // that has ended.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(M_pid, SIGKILL);
            reap(true);
            // The reap has just stored 128 + SIGKILL. Overwriting it makes later calls return -1
            // as well, while killedBySignal() stays true.
            M_status = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return M_status;
}

std::string ChildProcess::stdoutText() const
{
    return readFile(M_out_path);
}

std::string ChildProcess::stderrText() const
{
    return readFile(M_err_path);
}

bool ChildProcess::waitForStdout(const std::string& text, int timeout_ms) const
{
    return waitForText(M_out_path, text, timeout_ms);
}

bool ChildProcess::waitForStderr(const std::string& text, int timeout_ms) const
{
    return waitForText(M_err_path, text, timeout_ms);
}

}  // namespace pelk_test
