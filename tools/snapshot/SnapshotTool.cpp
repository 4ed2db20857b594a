#include "SnapshotTool.h"

#include "AudioFiles.h"
#include "DemoProgramme.h"
#include "FileReplacement.h"
#include "HeadlessEditor.h"
#include "QuickPng.h"
#include "RenderFiles.h"
#include "SnapshotOptions.h"
#include "editor/BHScopeComponent.h"
#include "editor/PluginEditor.h"
#include "feedback/FeedbackState.h"
#include "plugin/PluginProcessor.h"
#include "userfiles/SkinPreferences.h"

#include <ostream>

namespace
{
constexpr int blockSize = 512;

// Sets every --param through its parameter object, as a host would, or says
// why one cannot be set.
bool applyParameters (PluginProcessor& processor, const SnapshotOptions& o, juce::String& error)
{
    auto& state = processor.getValueTreeState();
    for (const auto& [id, value] : o.parameters)
    {
        auto* parameter = state.getParameter (id);
        if (parameter == nullptr)
        {
            juce::StringArray ids;
            for (auto* p : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                    ids.add (ranged->getParameterID());
            error = "--param: no parameter \"" + id + "\"; the IDs are " + ids.joinIntoString (", ");
            return false;
        }
        const auto range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end || (parameter->isDiscrete() && value != std::floor (value)))
        {
            error = "--param: " + id + " takes " + (parameter->isDiscrete() ? "whole numbers" : "values") + " from "
                  + juce::String (range.start) + " to " + juce::String (range.end) + ", got " + juce::String (value);
            return false;
        }
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (value)));
    }
    return true;
}

void processRange (PluginProcessor& processor, const AudioClip& clip, int from, int to)
{
    const int channels = clip.samples.getNumChannels();
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    for (int pos = from; pos < to; pos += blockSize)
    {
        const int n = std::min (blockSize, to - pos);
        block.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, clip.samples, ch, pos, n);
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (block, midi);
    }
}

int loudestSample (const AudioClip& clip)
{
    int at = 0;
    float peak = -1.0f;
    for (int ch = 0; ch < clip.samples.getNumChannels(); ++ch)
        for (int i = 0; i < clip.samples.getNumSamples(); ++i)
            if (const float magnitude = std::abs (clip.samples.getSample (ch, i)); magnitude > peak)
            {
                peak = magnitude;
                at = i;
            }
    return at;
}

// Plays the clip as a host would, up to one full scope history after its
// loudest moment. The last second goes in steps of one scope tick, each
// followed by a tick and a paint as in an open window, so the trace is live
// and its scales have settled when the picture is taken.
void playIntoScope (PluginProcessor& processor, BHScopeComponent* scope, const AudioClip& clip)
{
    const int length = clip.samples.getNumSamples();
    const int end = std::min (length, loudestSample (clip) + BHScopeComponent::historySize * PluginProcessor::Model::scopeDecimationHost);
    const int liveFrom = std::max (0, end - static_cast<int> (clip.sampleRate));

    processRange (processor, clip, 0, liveFrom);
    // The ring now holds the oldest points of the run (it keeps the first
    // when full); none of them belongs in the picture.
    std::vector<corvane::ScopePair> stale (corvane::ScopeFifo::capacity);
    processor.getScope().pop (stale.data(), corvane::ScopeFifo::capacity);

    const int step = std::max (1, juce::roundToInt (clip.sampleRate * BHScopeComponent::tickMs / 1000.0));
    for (int pos = liveFrom; pos < end; pos += step)
    {
        processRange (processor, clip, pos, std::min (end, pos + step));
        if (scope != nullptr)
        {
            scope->timerCallback();
            scope->createComponentSnapshot (scope->getLocalBounds());
        }
    }
}

int fail (std::ostream& err, const juce::String& message, int code = 1)
{
    err << "emberline-snapshot: " << message << "\n";
    return code;
}

// The editor writes whatever file it is pointed at as a preferences file, so
// only one that already is such a file (JUCE's XML properties) or a new path
// is accepted.
juce::String checkPreferencesFile (const juce::File& file)
{
    // Read the way the editor reads it: JUCE's parser alone would hang on a
    // processing instruction and recurse once per nesting level.
    if (! file.exists() || holdsPreferences (file))
        return {};
    if (file.isDirectory())
        return "--prefs: " + file.getFullPathName() + " is a directory";
    return "--prefs: " + file.getFullPathName() + " is not a preferences file, and would be overwritten by one: "
         + "give a preferences file or a new path";
}

// Points every editor at a preferences file for the tool's run, and back at
// the per-user file afterwards.
struct PreferencesScope
{
    explicit PreferencesScope (const juce::File& file) { PluginEditor::setPreferencesFile (file); }
    ~PreferencesScope() { PluginEditor::setPreferencesFile ({}); }
};

// A feedback folder of the tool's own for its run, removed afterwards: a
// picture is never anybody's first run. With the card wanted, the folder's
// first use lies eight days back, so the one-week question is due.
struct FeedbackFolderScope
{
    explicit FeedbackFolderScope (bool questionDue)
    {
        PluginEditor::setFeedbackFolder (folder.getFile());
        constexpr juce::int64 eightDaysMs = 8 * 24 * 60 * 60 * 1000LL;
        if (questionDue)
            beta::saveState (folder.getFile(), { juce::Uuid().toDashedString(), juce::Time::currentTimeMillis() - eightDaysMs, false });
    }

    ~FeedbackFolderScope()
    {
        PluginEditor::setFeedbackFolder ({});
        folder.getFile().deleteRecursively();
    }

    const juce::TemporaryFile folder;
};
} // namespace

int runSnapshotTool (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err)
{
    const auto parsed = parseSnapshotOptions (args);
    if (parsed.options.showHelp)
    {
        out << snapshotUsage();
        return 0;
    }
    if (parsed.error.isNotEmpty())
        return fail (err, parsed.error, 2);
    const auto& o = parsed.options;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outputFile = cwd.getChildFile (o.outputPath);
    juce::String error;

    // The picture never replaces what the run reads, checked as the render tool checks its files.
    std::vector<RenderFile> files { { "the output (-o)", outputFile, false } };
    if (o.audio.isNotEmpty() && o.audio != "demo")
        files.push_back ({ "the audio file (--audio)", cwd.getChildFile (o.audio), true });
    if (o.preferencesPath.isNotEmpty())
        files.push_back ({ "the preferences file (--prefs)", cwd.getChildFile (o.preferencesPath), true });
    if (error = checkRenderFiles (files, true); error.isNotEmpty())
        return fail (err, error);

    AudioClip clip;
    if (o.audio == "demo")
        clip = makeDemoProgramme();
    else if (o.audio.isNotEmpty() && ! readAudioFile (cwd.getChildFile (o.audio), clip, error))
        return fail (err, error);

    if (o.preferencesPath.isNotEmpty())
        if (error = checkPreferencesFile (cwd.getChildFile (o.preferencesPath)); error.isNotEmpty())
            return fail (err, error);
    const juce::TemporaryFile temporaryPreferences (".settings");
    const PreferencesScope preferences (o.preferencesPath.isEmpty() ? temporaryPreferences.getFile()
                                                                    : cwd.getChildFile (o.preferencesPath));
    if (o.skin)
        PluginEditor::storeSkinChoice (*o.skin);
    const FeedbackFolderScope feedback (o.feedbackCard);

    PluginProcessor processor;
    if (! applyParameters (processor, o, error))
        return fail (err, error, 2);
    if (o.audio.isNotEmpty())
    {
        const auto set = clip.samples.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        processor.prepareToPlay (clip.sampleRate, blockSize);
    }

    const auto editor = openHeadlessEditor (processor, o.size);
    if (editor == nullptr)
        return fail (err, "the processor made no editor");

    if (o.audio.isNotEmpty())
        playIntoScope (processor, findScope (*editor), clip);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, static_cast<float> (o.scale));
    if (! image.isValid())
        return fail (err, "the editor drew nothing");
    const auto writePng = [&image] (juce::OutputStream& stream) { return writeQuickPng (image, stream); };
    if (! replaceFileContents (outputFile, writePng, error))
        return fail (err, error);

    out << "wrote " << outputFile.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << " pixels)\n";
    return 0;
}
