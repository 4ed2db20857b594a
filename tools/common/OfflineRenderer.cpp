/*
 * Pushes a stream of audio through the processor block by block and measures the levels on both
 * sides. Input arrives in large transfers that are cut into blocks; each processed block, less any
 * latency to be dropped, is appended to an output buffer, which is written out when the next block
 * would not fit and once more at the end. A failed read or write returns at once with `completed`
 * still false.
 */
#include "OfflineRenderer.h"

#include "plugin/PluginProcessor.h"

namespace
{
// Input is read and output written in runs of whole blocks near this size:
// large enough that a block size of 1 costs no per-call overhead, small
// enough to be nothing beside the processor.
constexpr int framesPerTransfer = 1 << 16;
} // namespace

RenderResult renderOffline (PluginProcessor& processor, const RenderStreams& streams, int blockSize, bool compensateLatency)
{
    const int channels = streams.channels;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setNonRealtime (true);
    processor.prepareToPlay (streams.sampleRate, blockSize);

    RenderResult result;
    // Read after prepareToPlay, since a processor may set its latency there.
    result.latencySamples = processor.getLatencySamples();
    const juce::int64 inputLength = streams.inputLength;
    const juce::int64 total = inputLength + result.latencySamples; // the tail carries the last input samples out
    const juce::int64 skip = compensateLatency ? result.latencySamples : 0;

    // A whole number of blocks, so no block straddles two transfers.
    const int transfer = blockSize * std::max (1, framesPerTransfer / blockSize);
    // Blocks of 48 give a transfer of 1365 blocks, 65520 frames; a block longer than 65536 is a
    // transfer by itself.
    juce::AudioBuffer<float> in (channels, transfer), out (channels, transfer), block (channels, blockSize);
    int outFill = 0;
    LevelMeter inputLevels, outputLevels;
    const auto flush = [&] {
        outputLevels.add (out, outFill);
        const bool written = outFill == 0 || streams.write (out, outFill);
        outFill = 0;
        return written;
    };

    juce::MidiBuffer midi;
    std::vector<corvane::ScopePair> pairs (corvane::ScopeFifo::capacity);
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 pos = 0; pos < total; pos += blockSize)
    {
        const int n = (int) std::min<juce::int64> (blockSize, total - pos);
        block.setSize (channels, n, false, false, true);
        block.clear();
        // With 1000 input frames, a latency of 100 and blocks of 512, the second block takes 488
        // frames and leaves 24 silent; the third is 76 frames of silence that push out the tail.
        const int fromInput = (int) std::clamp<juce::int64> (inputLength - pos, 0, n);
        if (fromInput > 0)
        {
            const int offset = (int) (pos % transfer);
            // `in` holds the transfer around `pos`, so it is refilled only when `pos` reaches a
            // multiple of `transfer`.
            if (offset == 0)
            {
                const int count = (int) std::min<juce::int64> (transfer, inputLength - pos);
                if (! streams.read (in, pos, count))
                    return result;
                inputLevels.add (in, count);
            }
            for (int ch = 0; ch < channels; ++ch)
                block.copyFrom (ch, 0, in, ch, offset, fromInput);
        }

        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (block, midi);
        }

        const int got = processor.getScope().pop (pairs.data(), static_cast<int> (pairs.size()));
        if (streams.loop != nullptr)
            streams.loop->add (pairs.data(), got);

        // Keep samples from `skip` on.
        const int firstKept = (int) std::clamp<juce::int64> (skip - pos, 0, n);
        // With a skip of 100 and blocks of 64, the first block is dropped whole and the second
        // loses 36 frames.
        if (firstKept < n)
        {
            // Skipped frames put `out` out of step with the blocks, so the room is checked each
            // time; after a flush one block fits.
            if (outFill + (n - firstKept) > transfer && ! flush())
                return result;
            for (int ch = 0; ch < channels; ++ch)
                out.copyFrom (ch, outFill, block, ch, firstKept, n - firstKept);
            outFill += n - firstKept;
        }

        if (streams.progress)
            streams.progress (static_cast<double> (pos + n) / (double) total);
    }
    if (! flush())
        return result;

    result.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    result.input = inputLevels.stats();
    result.output = outputLevels.stats();
    result.completed = true;
    processor.releaseResources();
    return result;
}
