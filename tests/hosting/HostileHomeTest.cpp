// The VST3 and the LV2, loaded as a host loads them, with HOME and
// XDG_CONFIG_HOME pointing at a home full of damaged and planted files: the
// editor opens and closes within seconds, and nothing outside that home is
// read or created. Each run is a separate host process (under Xvfb when
// there is no display), so the plug-in sees the hostile home from its start.
#include "tests/support/HostileText.h"
#include "tests/support/RawNames.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A message with every member filled in, so that an entry holding it can be turned down only for
// its name or for being a link, not for its content.
const std::string validMessage =
    "{\"id\": \"secret\", \"installId\": \"0f8fad5b-d9cb-469f-a165-70867728950e\", \"stage\": \"day7\", "
    "\"text\": \"A private file that must never be posted.\", \"createdAt\": \"2023-11-21T22:13:20.000Z\", "
    "\"firstRunAt\": \"2023-11-14T22:13:20.000Z\", \"plugin\": \"CorvaneModel Emberline\", \"version\": \"1.0.0\", "
    "\"format\": \"VST3\", \"host\": \"Unknown\", \"os\": \"Linux\"}";
const std::string modernPreferences = "<PROPERTIES><VALUE name=\"vintageSkin\" val=\"0\"/></PROPERTIES>";

// Plain concatenation: 200'000 copies of "<a>" make 600'000 bytes of elements opened and never
// closed.
std::string repeated (const std::string& s, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += s;
    return result;
}

// lstat examines a link itself rather than its target, so a link pointing nowhere still counts as
// present. File::exists would follow it and say no.
bool isPresent (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

// Counts every access to what lies in the watched folders.
class AccessWatch
{
public:
    // Non-blocking, so that counting ends when no events are left instead of waiting for more.
    // Close-on-exec keeps the descriptor out of the host process.
    explicit AccessWatch (std::initializer_list<juce::File> folders) : fd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        // inotify does not descend into subfolders, so each folder of interest has to be listed by
        // the caller. Merely asking for a file's status raises no event.
        for (const auto& folder : folders)
            ::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(),
                                 IN_OPEN | IN_ACCESS | IN_CREATE | IN_MODIFY | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~AccessWatch() { ::close (fd); }

    // The descriptor is closed in the destructor; a copy would close it a second time.
    AccessWatch (const AccessWatch&) = delete;
    AccessWatch& operator= (const AccessWatch&) = delete;

    // Reading takes the events out of the queue, so a second call counts only what happened since
    // the first.
    int events() const
    {
        // The kernel writes whole event records here, hence the alignment. The size leaves ample
        // room for a record with the longest file name.
        alignas (inotify_event) char buffer[4096];
        int count = 0;
        // An empty queue makes read return -1, which ends the outer loop. Records vary in length:
        // each step skips the fixed header plus the len bytes of name behind it.
        for (ssize_t n; (n = ::read (fd, buffer, sizeof (buffer))) > 0;)
            for (char* p = buffer; p < buffer + n; p += sizeof (inotify_event) + reinterpret_cast<inotify_event*> (p)->len)
                ++count;
        return count;
    }

private:
    int fd;
};

// One row of the table below. plant runs before the host starts and check after it has ended, both
// in the test's own process.
struct HostileHome
{
    const char* name;
    // Plants the damage in home (configuration folder config) and the
    // targets of its links in outside.
    std::function<void (const juce::File& home, const juce::File& config, const juce::File& outside)> plant;
    // What must hold in the home afterwards.
    std::function<void (const juce::File& home, const juce::File& config)> check;
    // An environment variable the host gets as a path that is not UTF-8, in
    // place of its value in the home.
    const char* variableNotUtf8 = nullptr;
};

// The link comes first and its target second, the reverse of symlink's order. The target need not
// exist. A failed ASSERT leaves only this helper; the caller carries on.
void link (const juce::File& from, const juce::File& target)
{
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), from.getFullPathName().toRawUTF8()), 0);
}

// Opening a pipe for reading blocks until somebody writes, and nobody does here. Code that opens
// one like an ordinary file hangs, which the test sees as a host that does not finish.
void fifo (const juce::File& at)
{
    ASSERT_EQ (::mkfifo (at.getFullPathName().toRawUTF8(), 0600), 0);
}

// Creates missing parent folders too, so the rows can plant files in any order.
void write (const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

juce::File feedbackFolderIn (const juce::File& config)
{
    return config.getChildFile ("Ashgrove Plugins/CorvaneModel Emberline Beta");
}

const HostileHome homes[] {
    { "damaged in place",
      [] (const juce::File&, const juce::File& config, const juce::File& outside) {
          const auto feedback = feedbackFolderIn (config);
          write (config.getChildFile ("Ashgrove Plugins/CorvaneModel Emberline.settings"),
                 "<?xml version=\"1.0\"?><PROPERTIES><?pi x?>text" + repeated ("<a>", 200'000));
          // Brackets that match but nest 500'000 deep: a parser that calls itself for each level
          // would exhaust the stack.
          write (feedback.getChildFile ("state.json"), "{\"installId\": " + std::string (500'000, '[') + std::string (500'000, ']') + "}");
          const auto outbox = feedback.getChildFile ("outbox");
          write (outbox.getChildFile ("nested.json"), "{\"id\": " + std::string (500'000, '[') + "}");
          // A 1 with 400 zeros, far beyond the range of a 64-bit integer and of a double.
          write (outbox.getChildFile ("long-integer.json"), "{\"id\": 1" + std::string (400, '0') + "}");
          write (outbox.getChildFile ("huge.json"), "{");
          // Extends the one-byte file to 2'147'483'648 bytes, one more than a signed 32-bit size
          // can hold. The added part reads as zeros and takes hardly any disk space where sparse
          // files are supported.
          std::filesystem::resize_file (outbox.getChildFile ("huge.json").getFullPathName().toStdString(), std::uintmax_t (2) << 30);
          fifo (outbox.getChildFile ("fifo.json"));
          link (outbox.getChildFile ("link.json"), outside.getChildFile ("secret.json"));
          link (outbox.getChildFile ("link-to-fifo.json"), outside.getChildFile ("pipe"));
          // The target does not exist. Opening the lock with permission to create it would, if the
          // link were followed, make a file outside the home; the test looks for it afterwards.
          link (feedback.getChildFile ("send.lock"), outside.getChildFile ("created-by-the-lock"));
      },
      [] (const juce::File&, const juce::File& config) {
          const auto feedback = feedbackFolderIn (config);
          // Every planted entry must be gone: the damaged files, the pipe and both links.
          EXPECT_EQ (feedback.getChildFile ("outbox").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
          // The planted file had an array after installId, so a quote there shows that the state
          // was written anew.
          EXPECT_TRUE (feedback.getChildFile ("state.json").loadFileAsString().contains ("\"installId\": \""));
      } },
    { "left by earlier builds, linked out",
      [] (const juce::File& home, const juce::File& config, const juce::File& outside) {
          const auto feedback = feedbackFolderIn (config);
          ASSERT_TRUE (home.getChildFile ("Ashgrove Plugins").createDirectory());
          link (home.getChildFile ("Ashgrove Plugins/CorvaneModel Emberline.settings"), outside.getChildFile ("secret.settings"));
          ASSERT_TRUE (feedback.createDirectory());
          link (feedback.getChildFile ("state.json"), outside.getChildFile ("state.json"));
          // The outbox as a whole is a link here, to a folder with a valid queued message in it.
          // That message must be neither sent nor removed.
          link (feedback.getChildFile ("outbox"), outside.getChildFile ("outbox"));
      },
      [] (const juce::File& home, const juce::File& config) {
          // The old folder itself must be gone, not just the link inside it.
          EXPECT_FALSE (isPresent (home.getChildFile ("Ashgrove Plugins")));
          // Also holds when there is no such file; what matters is that the link was not kept.
          EXPECT_FALSE (feedbackFolderIn (config).getChildFile ("state.json").isSymbolicLink());
      } },
    { "outbox names that are not UTF-8",
      [] (const juce::File&, const juce::File& config, const juce::File&) {
          const auto outbox = feedbackFolderIn (config).getChildFile ("outbox");
          ASSERT_TRUE (outbox.createDirectory());
          for (const auto& hostile : testsupport::invalidUtf8Texts)
          {
              // The content is valid, so the name alone decides. The second file has the same bad
              // name without the extension.
              ASSERT_TRUE (testsupport::writeRawFile (outbox, std::string (hostile.bytes) + ".json", validMessage));
              ASSERT_TRUE (testsupport::writeRawFile (outbox, std::string (hostile.bytes), "not a message"));
          }
      },
      [] (const juce::File&, const juce::File& config) {
          const auto outbox = feedbackFolderIn (config).getChildFile ("outbox");
          // Compares raw bytes, as a juce::String could not carry these names unchanged. Deleting
          // an entry and renaming it away from .json both pass.
          for (const auto& name : testsupport::rawNamesIn (outbox))
              EXPECT_FALSE (name.size() >= 5 && name.compare (name.size() - 5, 5, ".json") == 0)
                  << "an outbox name that is not UTF-8 was left as a message";
          const testsupport::RawNamesRemover cleanUp (outbox);
      } },
    { "XDG_CONFIG_HOME not UTF-8",
      [] (const juce::File&, const juce::File&, const juce::File&) {},
      [] (const juce::File& home, const juce::File&) {
          // The variable counts as unset: the folder in the home is used.
          EXPECT_TRUE (feedbackFolderIn (home.getChildFile (".config")).getChildFile ("state.json").existsAsFile());
      },
      "XDG_CONFIG_HOME" },
    { "HOME not UTF-8",
      [] (const juce::File&, const juce::File&, const juce::File&) {},
      [] (const juce::File&, const juce::File& config) {
          EXPECT_TRUE (feedbackFolderIn (config).getChildFile ("state.json").existsAsFile());
      },
      "HOME" },
};

// Sets a variable to a path that is not UTF-8 for one scope, or does nothing.
class VariableNotUtf8
{
public:
    // The byte e9 announces a three-byte UTF-8 character, but the path ends there, so the value is
    // not valid UTF-8.
    VariableNotUtf8 (const char* variableName, const juce::File& folder)
        : name (variableName)
    {
        if (name == nullptr)
            return;
        // Copied into a string, because the pointer from getenv may no longer be valid once setenv
        // has run.
        if (const auto* old = std::getenv (name))
            previous = old;
        ::setenv (name, (folder.getFullPathName().toStdString() + "/caf\xe9").c_str(), 1);
    }
    // Unsets a variable that was not set before, rather than leaving it empty.
    ~VariableNotUtf8()
    {
        if (name != nullptr)
            previous ? (void) ::setenv (name, previous->c_str(), 1) : (void) ::unsetenv (name);
    }

    VariableNotUtf8 (const VariableNotUtf8&) = delete;
    VariableNotUtf8& operator= (const VariableNotUtf8&) = delete;

private:
    // Not copied: the text must outlive this object, as the literals in the table do.
    const char* name;
    std::optional<std::string> previous;
};

juce::String bundleFor (const juce::String& format, const juce::File& scratch)
{
    if (format == "VST3")
        return EMBERLINE_VST3_BUNDLE;
    // JUCE's LV2 host cannot map a bundle path with spaces to a URI.
    const auto plainName = scratch.getChildFile ("emberline.lv2");
    // The plain name lies in the scratch folder, which is new for each planted home, so the link
    // goes away with it.
    juce::File (EMBERLINE_LV2_BUNDLE).createSymbolicLink (plainName, true);
    return plainName.getFullPathName();
}
} // namespace

class HostileHomeHosting : public testing::TestWithParam<const char*>
{
};

TEST_P (HostileHomeHosting, TheEditorOpensAndClosesAndNothingOutsideTheHomeIsTouched)
{
    const juce::String format = GetParam();
    for (const auto& planted : homes)
    {
        SCOPED_TRACE (planted.name);
        const juce::TemporaryFile scratchName;
        const auto scratch = scratchName.getFile();
        const auto home = scratch.getChildFile ("home");
        // Null for most rows, which gives an empty string that matches neither variable name
        // below.
        const auto variable = juce::String (planted.variableNotUtf8);
        // With XDG_CONFIG_HOME unusable, the plug-in should fall back to .config in the home.
        // Otherwise the folder has an unusual name that only the variable can lead to.
        const auto config = home.getChildFile (variable == "XDG_CONFIG_HOME" ? ".config" : "settings elsewhere");
        const auto outside = scratch.getChildFile ("outside");
        ASSERT_TRUE (outside.getChildFile ("outbox").createDirectory());
        write (outside.getChildFile ("secret.json"), validMessage);
        write (outside.getChildFile ("outbox/queued.json"), validMessage);
        write (outside.getChildFile ("secret.settings"), modernPreferences);
        write (outside.getChildFile ("state.json"), "{\"installId\": \"outside\", \"firstRunMs\": 5}");
        fifo (outside.getChildFile ("pipe"));
        ASSERT_TRUE (config.createDirectory());
        planted.plant (home, config, outside);
        const auto bundle = bundleFor (format, scratch);

        juce::StringArray command { "env" };
        // env would override the inherited value, so the variable under test is left out here and
        // reaches the host through this process's environment.
        if (variable != "HOME")
            command.add ("HOME=" + home.getFullPathName());
        if (variable != "XDG_CONFIG_HOME")
            command.add ("XDG_CONFIG_HOME=" + config.getFullPathName());
        if (std::getenv ("DISPLAY") == nullptr)
            command.addArray (juce::StringArray { "xvfb-run", "-a" });
        command.addArray (juce::StringArray { HOSTILE_HOME_HOST, format, bundle });

        // Created only after everything is planted, or the test's own writes would be counted.
        const AccessWatch watch { outside, outside.getChildFile ("outbox") };
        juce::ChildProcess host;
        {
            // The host inherits it; this process reads it no more.
            const VariableNotUtf8 hostile (planted.variableNotUtf8, home);
            // With no stream flags the host's output is not captured, so it cannot stall on a pipe
            // that nobody reads.
            ASSERT_TRUE (host.start (command, 0));
        }
        const bool finished = host.waitForProcessToFinish (60'000);
        // Has to come before the ASSERT, whose early return would leave a hung host running.
        if (! finished)
            host.kill();

        ASSERT_TRUE (finished) << "the host hung";
        EXPECT_EQ (host.getExitCode(), 0u) << "2: not loaded, 3: no editor, 4: editor slow to open or close";
        // Must precede the folder listing below, since that opens the watched outbox and would
        // itself raise events.
        EXPECT_EQ (watch.events(), 0) << "something outside the home was read or written";
        EXPECT_FALSE (isPresent (outside.getChildFile ("created-by-the-lock")));
        // The queued message outside is still there and nothing was added beside it.
        EXPECT_EQ (outside.getChildFile ("outbox").getNumberOfChildFiles (juce::File::findFiles), 1);
        planted.check (home, config);
        // The temporary file object removes a file or an empty folder, not a filled one. A failed
        // ASSERT above skips this and leaves the scratch folder behind.
        scratch.deleteRecursively();
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostileHomeHosting, testing::Values ("VST3", "LV2"));
