/*
 * Runs real shell and sleep commands through ChildProcess to check captured output, exit statuses,
 * the working directory, signals and timeouts. The long limits only bound a hanging test, while
 * the short ones are meant to run out.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>

using pelk_test::ChildProcess;

TEST(ChildProcessTest, CapturesBothStreamsAndTheExitStatus)
{
    ChildProcess child;
    ASSERT_TRUE(child.start("/bin/sh", {"-c", "echo out line; echo err line >&2; exit 3"}));
    EXPECT_GT(child.pid(), 0);
    EXPECT_EQ(child.waitExit(10000), 3);
    EXPECT_FALSE(child.killedBySignal());
    EXPECT_EQ(child.stdoutText(), "out line\n");
    EXPECT_EQ(child.stderrText(), "err line\n");
    // A timeout of 0 is enough, because the first wait stored the status.
    EXPECT_EQ(child.waitExit(0), 3);  // the status stays
}

TEST(ChildProcessTest, RunsInTheGivenDirectoryAndReportsAFailedExec)
{
    ChildProcess child;
    ASSERT_TRUE(child.start("/bin/sh", {"-c", "pwd"}, "/tmp"));
    EXPECT_EQ(child.waitExit(10000), 0);
    EXPECT_EQ(child.stdoutText(), "/tmp\n");

    ChildProcess missing;
    // The fork succeeds, so start() is true; the missing program shows only in the child's exit
    // status.
    ASSERT_TRUE(missing.start("/nonexistent/program", {}));
    EXPECT_EQ(missing.waitExit(10000), 127);
    EXPECT_EQ(missing.stderrText(), "ChildProcess: exec failed\n");
}

TEST(ChildProcessTest, SignalsAndTimeoutsEndTheChild)
{
    ChildProcess signalled;
    // exec replaces the shell, so the signal reaches sleep itself under the same PID.
    ASSERT_TRUE(signalled.start("/bin/sh", {"-c", "echo ready; exec sleep 30"}));
    ASSERT_TRUE(signalled.waitForStdout("ready", 10000));
    EXPECT_TRUE(signalled.running());
    EXPECT_TRUE(signalled.sendSignal(SIGTERM));
    EXPECT_EQ(signalled.waitExit(10000), 128 + SIGTERM);
    EXPECT_TRUE(signalled.killedBySignal());
    EXPECT_FALSE(signalled.running());
    EXPECT_FALSE(signalled.sendSignal(SIGTERM));

    ChildProcess stuck;
    ASSERT_TRUE(stuck.start("/bin/sleep", {"30"}));
    EXPECT_EQ(stuck.waitExit(50), -1);
    // The timeout has already killed and reaped the child.
    EXPECT_FALSE(stuck.running());
    EXPECT_FALSE(stuck.waitForStderr("never written", 10));
}
