// emberline-render as a process, stopped by a signal while it writes.
#include "tests/tools/RenderToolFixture.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
juce::Array<juce::File> temporariesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, ".emberline-*.tmp");
}
} // namespace

// The unfinished temporary goes with the process, which ends as the signal
// asks, and the file the render was to replace keeps its old bytes.
TEST_F (RenderToolTest, AnInterruptedRenderLeavesNoTemporaryAndTheOldOutputAlone)
{
    writeInput ("long.wav", 2, 48000 * 20); // takes a second or more to render at 4x
    const auto output = folder.getChildFile ("out.wav");
    ASSERT_TRUE (output.replaceWithText ("an earlier render"));

    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
    {
        SCOPED_TRACE (strsignal (signal));
        const std::string program = EMBERLINE_RENDER_PROGRAM, in = folder.getChildFile ("long.wav").getFullPathName().toStdString(),
                          target = output.getFullPathName().toStdString();
        const char* args[] = { program.c_str(), in.c_str(), "-o", target.c_str(), "--oversampling", "4x", nullptr };
        pid_t pid = 0;
        ASSERT_EQ (posix_spawn (&pid, program.c_str(), nullptr, nullptr, const_cast<char**> (args), environ), 0);

        // Stopped once it has begun to write.
        const auto giveUp = juce::Time::getMillisecondCounter() + 30000;
        while (temporariesIn (folder).isEmpty() && juce::Time::getMillisecondCounter() < giveUp)
            juce::Thread::sleep (2);
        const bool writing = ! temporariesIn (folder).isEmpty();
        ::kill (pid, signal);
        int status = 0;
        ASSERT_EQ (waitpid (pid, &status, 0), pid);

        ASSERT_TRUE (writing) << "the render wrote no temporary file";
        ASSERT_TRUE (WIFSIGNALED (status)) << "the render was not stopped by the signal: it finished first, or exited with " << WEXITSTATUS (status);
        EXPECT_EQ (WTERMSIG (status), signal);
        EXPECT_TRUE (temporariesIn (folder).isEmpty());
        EXPECT_EQ (output.loadFileAsString(), "an earlier render");
    }
}
