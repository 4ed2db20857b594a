/*
 * Renders a clip held in memory from start to end and returns the output, the scope pairs, the
 * latency and the time taken. The bus layout and the non-realtime flag are set before
 * prepareToPlay, and releaseResources closes the run. In between, each block is filled from the
 * input, or with silence past its end, processed in place, and copied to the output from the first
 * kept sample on.
 */
#include "OfflineRenderer.h"

#include "plugin/PluginProcessor.h"

RenderResult renderOffline (PluginProcessor& processor, const AudioClip& input, int blockSize, bool compensateLatency,
                            const std::function<void (double)>& progress)
{
    const int channels = input.samples.getNumChannels();
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setNonRealtime (true);
    processor.prepareToPlay (input.sampleRate, blockSize);

    RenderResult result;
    // Read only after prepareToPlay, since a processor may set its latency there.
    result.latencySamples = processor.getLatencySamples();
    const int inputLength = input.samples.getNumSamples();
    // With 1000 input samples and a latency of 60, 1060 samples are processed; compensation drops
    // the first 60 and leaves 1000.
    const int total = inputLength + result.latencySamples; // the tail carries the last input samples out
    const int skip = compensateLatency ? result.latencySamples : 0;

    result.output.sampleRate = input.sampleRate;
    result.output.samples.setSize (channels, total - skip);

    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    std::vector<corvane::ScopePair> pairs (corvane::ScopeFifo::capacity);
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = std::min (blockSize, total - pos);
        block.setSize (channels, n, false, false, true);
        block.clear();
        // Input left for this block: with 1000 samples and blocks of 512, the second block gets
        // 488 and any later one 0, the rest staying cleared.
        const int fromInput = std::clamp (inputLength - pos, 0, n);
        if (fromInput > 0)
            for (int ch = 0; ch < channels; ++ch)
                block.copyFrom (ch, 0, input.samples, ch, pos, fromInput);

        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (block, midi);
        }

        // Drained after each block so pairs do not pile up; the buffer has the fifo's full
        // capacity.
        const int got = processor.getScopeModel().scopeFifo.pop (pairs.data(), static_cast<int> (pairs.size()));
        result.loop.insert (result.loop.end(), pairs.begin(), pairs.begin() + got);

        // Keep samples from `skip` on.
        const int firstKept = std::max (0, skip - pos);
        // With a skip of 600 and blocks of 512, the first block is dropped whole; the second keeps
        // samples from 88 on, which land at output index 0.
        if (firstKept < n)
            for (int ch = 0; ch < channels; ++ch)
                result.output.samples.copyFrom (ch, pos + firstKept - skip, block, ch, firstKept, n - firstKept);

        if (progress)
            progress (static_cast<double> (pos + n) / total);
    }

    result.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    processor.releaseResources();
    return result;
}
