/*
 * Runs the measuring tool from its arguments to the written files and the exit code. The steps
 * depend on their order: parse, prepare the folder, list the outputs, check that they can be
 * written, measure, write, summarise. The list of outputs is made while the results are still
 * empty; its functions refer to the results object and read it only when they are called after the
 * measurement. Summary and help go to `out`, progress and errors to `err`, so JSON output is not
 * mixed with messages.
 */
#include "MeasureTool.h"

#include "FileReplacement.h"
#include "MeasureOptions.h"
#include "MeasurePlots.h"
#include "MeasureReports.h"
#include "RenderFiles.h"

#include <ctime>
#include <mutex>
#include <ostream>
#include <thread>

namespace
{
// One file the run writes: its name in the folder and how it is made.
struct OutputFile
{
    juce::String name;
    // Makes the content and writes it to the given file; false means failure, with the reason in
    // the string.
    std::function<bool (const juce::File&, juce::String&)> write;
};

// For example 62.5 gives "62_5Hz", so that the one dot in the file name is that of the extension.
juce::String frequencyTag (double hz)
{
    return juce::String (hz).replaceCharacter ('.', '_') + "Hz";
}

// The first word of the character's name, for file names: "neve".
juce::String characterTag (int character)
{
    return characterName (character).upToFirstOccurrenceOf (" ", false, false).toLowerCase();
}

// The functions hold references to `plan` and `r`, so both must outlive the list. The loop
// variables are captured by value instead, because they are gone when the functions run.
std::vector<OutputFile> outputsFor (const MeasurePlan& plan, const MeasureResults& r)
{
    std::vector<OutputFile> files;
    const auto text = [&] (const juce::String& name, std::function<juce::String()> make) {
        // The text is complete before the file is touched. It is written as UTF-8 without a byte
        // order mark, with its line ends unchanged.
        files.push_back ({ name, [make] (const juce::File& f, juce::String& error) {
                              const auto content = make();
                              return replaceFileContents (
                                  f, [&] (juce::OutputStream& s) { return s.writeText (content, false, false, nullptr); }, error);
                          } });
    };
    text ("response.csv", [&] { return responseCsv (plan, r); });
    for (const bool phase : { false, true })
        files.push_back ({ phase ? "response-phase.png" : "response.png",
                           [&, phase] (const juce::File& f, juce::String& e) { return writeResponsePlot (plan, r, phase, f, e); } });
    text ("thd.csv", [&] { return thdCsv (plan, r); });
    for (const double frequency : plan.thdFrequencies)
    {
        files.push_back ({ "thd-" + frequencyTag (frequency) + ".png",
                           [&, frequency] (const juce::File& f, juce::String& e) { return writeThdPlot (plan, r, frequency, f, e); } });
        for (const int k : plan.characters)
            files.push_back ({ "harmonics-" + characterTag (k) + "-" + frequencyTag (frequency) + ".png",
                               [&, k, frequency] (const juce::File& f, juce::String& e) { return writeHarmonicsPlot (plan, r, k, frequency, f, e); } });
    }
    text ("aliasing.csv", [&] { return aliasingCsv (plan, r); });
    for (const int k : plan.characters)
        files.push_back ({ "aliasing-" + characterTag (k) + ".png",
                           [&, k] (const juce::File& f, juce::String& e) { return writeAliasingPlot (plan, r, k, f, e); } });
    text ("latency.csv", [&] { return latencyCsv (plan, r); });
    return files;
}

// Exit code 1 stands for a run that failed; unusable arguments give 2 in measure().
int fail (std::ostream& err, const juce::String& message)
{
    err << "emberline-measure: " << message << "\n";
    return 1;
}

// The folder the files go into, made if it is missing; empty with a message in `error` otherwise.
juce::File prepareFolder (const juce::String& path, juce::String& error)
{
    // A relative path is taken from the working directory; an absolute one replaces it.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (folder.isDirectory())
        return folder;
    // Each test relies on those before it. The parent is checked first because createDirectory
    // would also make missing parents, and a mistyped path would then grow a chain of new folders.
    if (folder.exists())
        error = "-o names " + folder.getFullPathName() + ", which is not a folder: choose a folder for the measurements";
    else if (! folder.getParentDirectory().isDirectory())
        error = "the folder " + folder.getParentDirectory().getFullPathName() + " does not exist: make it first, or choose another -o";
    else if (! folder.createDirectory())
        error = "cannot make the folder " + folder.getFullPathName() + ": check the permissions of the folder it goes in";
    return error.isEmpty() ? folder : juce::File();
}

int measure (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err, bool interactive, const SystemUnderTest& system)
{
    const auto parsed = parseMeasureOptions (args);
    // Help is looked at before the error, so a request for help that was read before a bad
    // argument still prints the usage and returns 0.
    if (parsed.options.showHelp)
    {
        out << measureUsage();
        return 0;
    }
    if (parsed.error.isNotEmpty())
    {
        err << "emberline-measure: " << parsed.error << "\n";
        return 2;
    }
    const auto& o = parsed.options;
    const auto& plan = o.plan;

    juce::String error;
    const auto folder = prepareFolder (o.folderPath, error);
    if (error.isNotEmpty())
        return fail (err, error);

    // Nothing is written until every file is known to be safe to write.
    MeasureResults results;
    // `outputs` refers to `results`, which must therefore stay this same object; the measurement
    // is later assigned into it.
    const auto outputs = outputsFor (plan, results);
    std::vector<RenderFile> checks;
    for (const auto& f : outputs)
        checks.push_back ({ f.name, folder.getChildFile (f.name), false, {} });
    // Done before the measurement, so that a file that cannot be replaced is reported at once and
    // not after all the runs.
    if (error = checkRenderFiles (checks, o.replaceWriteProtected); error.isNotEmpty())
        return fail (err, error);

    // Guards lastPercent and the progress line, since the runs are spread over several threads
    // that may report at the same time.
    std::mutex progressLock;
    int lastPercent = -1;
    const auto progress = [&] (int done, int total) {
        const std::scoped_lock lock (progressLock);
        // Whole-number division: 7 of 40 runs give 17. A line is printed just when this number
        // changes, and the start value of -1 lets 0 % through. The \r writes each line over the
        // last one.
        const int percent = 100 * done / total;
        if (interactive && percent != lastPercent)
        {
            lastPercent = percent;
            err << "\rmeasuring " << percent << " % (" << done << " of " << total << " runs)" << std::flush;
        }
    };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Processor time adds up over all threads of the process, so it can exceed the time on the
    // clock.
    const auto cpuStart = std::clock();
    // hardware_concurrency may return 0 when the number is unknown; one thread is then asked for.
    results = runMeasurements (plan, system, (int) std::max (1u, std::thread::hardware_concurrency()), progress);
    // Ends the progress line, which has no line break of its own, before other messages follow.
    if (interactive)
        err << "\n";

    juce::StringArray written;
    for (const auto& f : outputs)
    {
        const auto file = folder.getChildFile (f.name);
        // The first failure ends the run with code 1; files written before it stay in the folder.
        if (! f.write (file, error))
            return fail (err, error);
        written.add (file.getFullPathName());
    }
    // Taken after the writing, so the cost includes drawing the plots as well as the measurement.
    const RunCost cost { (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC };
    out << (o.json ? summaryJson (plan, results, cost, written) : summaryText (plan, results, cost, written));
    return 0;
}
} // namespace

int runMeasureTool (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err, bool interactive,
                    const SystemUnderTest& system)
{
    // Running out of memory becomes a message and exit code 1; other exceptions pass on to the
    // caller.
    try
    {
        return measure (args, out, err, interactive, system);
    }
    catch (const std::bad_alloc&)
    {
        // Every file being written is a temporary one, removed on the way out.
        return fail (err, "out of memory: the measurement needs more memory than this system allows it");
    }
}
