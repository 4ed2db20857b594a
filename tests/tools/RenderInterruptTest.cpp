// emberline-render as a process, stopped by a signal while it writes.
#include "tests/tools/ChildProcess.h"
#include "tests/tools/RenderToolFixture.h"

#include <csignal>
#include <cstring>

namespace
{
juce::Array<juce::File> temporariesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, ".emberline-*.tmp");
}
} // namespace

// Every signal that ends a process and can be caught: the unfinished
// temporary goes with the process, which ends as the signal asks, and the
// file the render was to replace keeps its old bytes.
TEST_F (RenderToolTest, AnInterruptedRenderLeavesNoTemporaryAndTheOldOutputAlone)
{
    writeInput ("long.wav", 2, 48000 * 20); // takes a second or more to render at 4x
    const auto output = folder.getChildFile ("out.wav");
    ASSERT_TRUE (output.replaceWithText ("an earlier render"));
    const std::string errors = folder.getChildFile ("errors.txt").getFullPathName().toStdString();
    const std::vector<std::string> args { EMBERLINE_RENDER_PROGRAM, folder.getChildFile ("long.wav").getFullPathName().toStdString(),
                                          "-o", output.getFullPathName().toStdString(), "--oversampling", "4x" };

    for (const int signal : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
                              SIGPOLL, SIGPWR, SIGABRT, SIGRTMIN, SIGRTMAX })
    {
        SCOPED_TRACE (strsignal (signal));
        const auto pid = startChild (args, errors);

        // Stopped once it has begun to write.
        const auto giveUp = juce::Time::getMillisecondCounter() + 30000;
        while (temporariesIn (folder).isEmpty() && juce::Time::getMillisecondCounter() < giveUp)
            juce::Thread::sleep (2);
        const bool writing = ! temporariesIn (folder).isEmpty();
        ::kill (pid, signal);
        const auto run = waitForChild (pid, errors);

        ASSERT_TRUE (writing) << "the render wrote no temporary file";
        ASSERT_TRUE (WIFSIGNALED (run.status)) << "the render was not stopped by the signal: it finished first, or exited with "
                                               << WEXITSTATUS (run.status) << "\n"
                                               << run.errors;
        EXPECT_EQ (WTERMSIG (run.status), signal);
        EXPECT_TRUE (temporariesIn (folder).isEmpty());
        EXPECT_EQ (output.loadFileAsString(), "an earlier render");
    }
}

// A file-size limit (ulimit -f) ends the write, not the process: the render
// says so and removes its temporary.
TEST_F (RenderToolTest, AFileSizeLimitFailsTheRenderAndLeavesNoTemporary)
{
    writeInput ("in.wav", 2, 48000);
    const auto output = folder.getChildFile ("out.wav");
    ASSERT_TRUE (output.replaceWithText ("an earlier render"));
    const std::string errors = folder.getChildFile ("errors.txt").getFullPathName().toStdString();
    const auto run = runChild ({ EMBERLINE_RENDER_PROGRAM, folder.getChildFile ("in.wav").getFullPathName().toStdString(), "-o",
                                 output.getFullPathName().toStdString() },
                               errors, { {}, 64 * 1024 });

    ASSERT_TRUE (WIFEXITED (run.status)) << "ended by signal " << WTERMSIG (run.status);
    EXPECT_EQ (WEXITSTATUS (run.status), 1);
    EXPECT_NE (run.errors.find ("File too large"), std::string::npos) << run.errors;
    EXPECT_TRUE (temporariesIn (folder).isEmpty());
    EXPECT_EQ (output.loadFileAsString(), "an earlier render");
}
