/*
 * Carries out one run of the command-line tool, from the arguments to the exit code. The arguments
 * are parsed and all file paths checked before anything is written. Then the source is opened,
 * either the demo in memory or an audio file, and the processor gets its saved state followed by
 * the given parameters. The render runs inside the WAV writer's callback, so audio goes block by
 * block from the source through the processor into the file. The loop picture, the saved state and
 * the level report follow only when that has succeeded.
 */
#include "RenderTool.h"

#include "AudioFiles.h"
#include "DemoProgramme.h"
#include "FileReplacement.h"
#include "InputFiles.h"
#include "LevelStats.h"
#include "LoopPlot.h"
#include "OfflineRenderer.h"
#include "RenderFiles.h"
#include "RenderOptions.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"
#include "plugin/StateBlockReader.h"

#include <iomanip>
#include <ostream>

namespace
{
// Takes the value in the parameter's own unit and converts it to the 0 to 1 range that hosts use.
// The id must name an existing parameter, as the pointer is used directly.
void setParameter (PluginProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

bool loadState (PluginProcessor& p, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock block;
    if (! readBoundedFile (file, 8 + maxStateXmlBytes + 1, "state file", block, error))
        return false;
    // The processor ignores unusable blocks silently; the tool says so.
    if (readStateBlock (block.getData(), block.getSize()) == nullptr)
    {
        error = file.getFileName() + " is not a saved Emberline state, or is damaged (expected a block written by --state-out or a host)";
        return false;
    }
    p.setStateInformation (block.getData(), (int) block.getSize());
    return true;
}

bool saveState (PluginProcessor& p, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return replaceFileContents (
        file, [&] (juce::OutputStream& out) { return out.write (block.getData(), block.getSize()); }, error);
}

void applyOptions (PluginProcessor& p, const RenderOptions& o)
{
    // Goes in the order given, so a later repeat overwrites an earlier one.
    for (const auto& given : o.parameters)
        setParameter (p, corvane::toJuceString (given.id), given.value);
}

juce::String dbText (double db)
{
    // Silence has a peak of minus infinity in dB, which gets a fixed text instead of a formatted
    // number.
    return std::isfinite (db) ? juce::String (db, 1) + " dBFS" : juce::String ("-inf dBFS");
}

// Returns the exit code 1 so that callers can report and leave in one statement. Unusable
// arguments exit with 2 instead.
int fail (std::ostream& err, const juce::String& message)
{
    err << "emberline-render: " << message << "\n";
    return 1;
}

void noteNonFinite (std::ostream& out, const char* which, const LevelStats& levels)
{
    if (levels.nonFiniteSamples > 0)
        out << "the " << which << " holds " << levels.nonFiniteSamples << " non-finite samples (NaN or infinity); its levels "
            << "above are those of the finite ones\n";
}

// A 24-bit file holds nothing past full scale: JUCE's writer clips it.
void noteClipping (std::ostream& out, const LevelStats& levels)
{
    if (levels.pastFullScale == 0)
        return;
    // The lower bound of 1 keeps the division defined. Small shares get a second decimal: 50 of
    // 10000 samples print as 0.50 %, 2500 as 25.0 %.
    const auto share = 100.0 * (double) levels.pastFullScale / (double) std::max<juce::int64> (1, levels.samples);
    out << "clipped: " << levels.pastFullScale << " output samples (" << juce::String (share, share < 1.0 ? 2 : 1)
        << " %) went past full scale and were cut off in the 24-bit file; render with --format float to keep them, "
        << "or lower --output-gain\n";
}

// Returns 0 for success or help, 1 for a failed run and 2 for unusable arguments.
int render (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err, bool interactive)
{
    const auto parsed = parseRenderOptions (args);
    // Tested before the error, so help asked for ahead of a bad argument is still shown.
    if (parsed.options.showHelp)
    {
        out << renderUsage();
        return 0;
    }
    if (parsed.error.isNotEmpty())
    {
        err << "emberline-render: " << parsed.error << "\n";
        return 2;
    }
    const auto& o = parsed.options;

    // Relative paths are taken from the working directory; getChildFile leaves an absolute path as
    // it is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outputFile = cwd.getChildFile (o.outputPath);
    const auto dryFile = o.dryOutputPath.isNotEmpty() ? cwd.getChildFile (o.dryOutputPath) : outputFile.getSiblingFile ("demo-dry.wav");
    juce::String error;

    // Nothing is written until every file is known to be safe to write.
    std::vector<RenderFile> files { { "the output (-o)", outputFile, false } };
    // Options that were not given have empty paths and are left out of the check. This also covers
    // the input path in a demo run.
    const auto add = [&] (const juce::String& path, const juce::String& role, bool isInput, const juce::String& updatedBy = {}) {
        if (path.isNotEmpty())
            files.push_back ({ role, cwd.getChildFile (path), isInput, updatedBy });
    };
    add (o.inputPath, "the input", true);
    add (o.stateInPath, "the state file (--state-in)", true, "--state-out"); // a saved state may be updated in place
    add (o.stateOutPath, "--state-out", false);
    add (o.loopPngPath, "--loop-png", false);
    if (o.demo)
        files.push_back ({ "the dry programme (--dry-output)", dryFile, false });
    if (error = checkRenderFiles (files, o.replaceWriteProtected); error.isNotEmpty())
        return fail (err, error);

    // The demo programme is short and made in memory; a file is read as it renders.
    AudioClip demo;
    // The read callbacks below capture demo, input and readError by reference, so these must
    // outlive the render.
    AudioInput input;
    RenderStreams streams;
    juce::String readError;
    if (o.demo)
    {
        demo = makeDemoProgramme();
        // Written before the processor is even made, so the dry file stays in place if a later
        // step fails.
        if (! writeWavFile (dryFile, demo, o.floatOutput, error))
            return fail (err, error);
        out << "dry programme: " << dryFile.getFullPathName() << "\n";
        streams.channels = demo.samples.getNumChannels();
        streams.sampleRate = demo.sampleRate;
        streams.inputLength = demo.samples.getNumSamples();
        streams.read = [&demo] (juce::AudioBuffer<float>& into, juce::int64 position, int count) {
            // The demo is indexed by int sample counts, so narrowing the position loses nothing.
            for (int ch = 0; ch < into.getNumChannels(); ++ch)
                into.copyFrom (ch, 0, demo.samples, ch, (int) position, count);
            return true;
        };
    }
    else
    {
        const auto inputFile = cwd.getChildFile (o.inputPath);
        if (! openAudioFile (inputFile, input, error))
            return fail (err, error);
        streams.channels = static_cast<int> (input.reader->numChannels);
        streams.sampleRate = input.reader->sampleRate;
        streams.inputLength = input.frames;
        streams.read = [&] (juce::AudioBuffer<float>& into, juce::int64 position, int count) {
            // A read failure has its own string, so that the writer's error cannot hide the cause
            // when both are set.
            return input.read (into, position, count, readError);
        };
    }

    PluginProcessor processor (nullptr); // renders only: no editor, so no art linked
    if (o.stateInPath.isNotEmpty() && ! loadState (processor, cwd.getChildFile (o.stateInPath), error))
        return fail (err, error);
    // Must come after loadState: the given parameters are meant to override the loaded ones.
    applyOptions (processor, o);

    // Inputs of up to 20 seconds show no progress; at 44100 Hz that is 882000 frames.
    const bool showProgress = interactive && (double) streams.inputLength > streams.sampleRate * 20.0;
    // Starts at a value no percentage has, so that 0 % is printed too.
    int lastPercent = -1;
    streams.progress = [&] (double fraction) {
        const int percent = static_cast<int> (fraction * 100.0);
        // Prints only when the whole number changes: 0.331 and 0.339 both give 33. The carriage
        // return makes each print overwrite the last.
        if (showProgress && percent != lastPercent)
        {
            lastPercent = percent;
            err << "\rrendering " << std::setw (3) << percent << " %" << std::flush;
        }
    };
    LoopTrace loop;
    // The trace is hooked up only when a picture was asked for.
    if (o.loopPngPath.isNotEmpty())
        streams.loop = &loop;

    // Read, processed and written a block at a time, straight into the output.
    RenderResult result;
    const bool rendered = writeWavFile (outputFile, streams.sampleRate, streams.channels, o.floatOutput,
                                        [&] (juce::AudioFormatWriter& writer) {
                                            // Holds a reference to the writer, which is available
                                            // only during this callback, so streams must not be
                                            // rendered again after writeWavFile returns.
                                            streams.write = [&writer] (const juce::AudioBuffer<float>& from, int count) {
                                                return writer.writeFromAudioSampleBuffer (from, 0, count);
                                            };
                                            result = renderOffline (processor, streams, o.blockSize, o.compensateLatency);
                                            // An incomplete render is passed on as a failure of
                                            // the write. The result itself is kept outside for the
                                            // report.
                                            return result.completed;
                                        },
                                        error);
    // Ends the progress line first, so that an error or the report starts on a line of its own.
    if (showProgress)
        err << "\n";
    if (! rendered)
        return fail (err, readError.isNotEmpty() ? readError : error);

    if (o.loopPngPath.isNotEmpty())
    {
        const auto character = processor.getModel (0).configuration().name;
        if (! writeLoopPng (loop, "B-H loop of the core: " + juce::String (character.data(), character.size()), cwd.getChildFile (o.loopPngPath), error))
            return fail (err, error);
    }
    // Saved after the render, so the file includes the parameters given on the command line.
    if (o.stateOutPath.isNotEmpty() && ! saveState (processor, cwd.getChildFile (o.stateOutPath), error))
        return fail (err, error);

    // Speed is input duration over processing time: 10 s rendered in 0.5 s prints 20.0x. The tiny
    // lower limit avoids dividing by zero.
    const double audioSeconds = (double) streams.inputLength / streams.sampleRate;
    out << "rendered " << outputFile.getFullPathName() << ": in peak " << dbText (result.input.peakDb) << " rms "
        << dbText (result.input.rmsDb) << ", out peak " << dbText (result.output.peakDb) << " rms " << dbText (result.output.rmsDb)
        << ", latency " << result.latencySamples << " samples" << (o.compensateLatency ? " (compensated)" : "") << ", "
        << juce::String (audioSeconds / std::max (result.seconds, 1e-9), 1) << "x real time\n";
    noteNonFinite (out, "input", result.input);
    noteNonFinite (out, "output", result.output);
    // Float files keep values past full scale, so there is no clipping to report for them.
    if (! o.floatOutput)
        noteClipping (out, result.output);
    return 0;
}
} // namespace

int runRenderTool (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err, bool interactive)
{
    // Only running out of memory is turned into a message and exit code 1 here; other exceptions
    // pass through to the caller.
    try
    {
        return render (args, out, err, interactive);
    }
    catch (const std::bad_alloc&)
    {
        // Every file being written is a temporary one, removed on the way out.
        return fail (err, "out of memory: the render needs more memory than this system allows it");
    }
}
