/*
 * Opens audio files for reading and writes WAV files through JUCE. openAudioFile identifies the
 * container, has its layout checked and then builds a JUCE reader over a SampleDataView;
 * AudioInput::read can be called only once that has succeeded. The input keeps a plain pointer to
 * the view its reader owns, because the view knows about missing bytes that the reader's result
 * may not show. Writing goes through replaceFileContents, which supplies the stream, while a
 * callback produces the samples.
 */
#include "AudioFiles.h"

#include "AudioFileChecks.h"
#include "FileReplacement.h"
#include "FlacCheck.h"
#include "SampleDataView.h"

namespace
{
// Lets a writer that deletes its stream write into one it does not own.
class BorrowedOutputStream final : public juce::OutputStream
{
public:
    explicit BorrowedOutputStream (juce::OutputStream& streamToUse) : target (streamToUse) {}
    void flush() override { target.flush(); }
    bool setPosition (juce::int64 newPosition) override { return target.setPosition (newPosition); }
    juce::int64 getPosition() override { return target.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return target.write (data, numBytes); }

private:
    // Only a reference: destroying this wrapper leaves the target alone, and the target must
    // outlive it.
    juce::OutputStream& target;
};

// The reader for a file whose container has been checked, given only the
// part of the file it is to read.
bool openReader (AudioInput& input, AudioContainer container, juce::String& error)
{
    const auto& file = input.file->getFile();
    std::unique_ptr<SampleDataView> view;
    std::unique_ptr<juce::AudioFormat> format;
    if (container == AudioContainer::flac)
    {
        if (! checkFlacFile (*input.file, input.frames, error))
            return false;
        // FLAC gets no substitute header: the view spans the whole file from byte 0.
        view = std::make_unique<SampleDataView> (input.file, juce::MemoryBlock(), 0, input.file->getSize());
        format = std::make_unique<juce::FlacAudioFormat>();
    }
    else
    {
        PcmLayout layout;
        if (! readPcmLayout (*input.file, container, layout, error))
            return false;
        input.frames = layout.frames;
        // The reader sees the rebuilt header followed by whole frames only. For 1000 stereo 24-bit
        // frames that is 1000 * 6 = 6000 bytes of samples.
        view = std::make_unique<SampleDataView> (input.file, std::move (layout.header), layout.dataStart,
                                                 layout.frames * layout.bytesPerFrame);
        if (container == AudioContainer::wav)
            format = std::make_unique<juce::WavAudioFormat>();
        else
            format = std::make_unique<juce::AiffAudioFormat>();
    }
    // Taken before release() empties the unique_ptr. From then on the reader owns the view, so
    // this pointer is valid only as long as the reader is.
    input.view = view.get();
    input.reader.reset (format->createReaderFor (view.release(), true));
    if (input.reader == nullptr)
    {
        // Passing true above makes JUCE delete the stream when no reader can be made, so the
        // pointer would dangle.
        input.view = nullptr;
        error = notAudioFile (file);
        return false;
    }
    return true;
}
} // namespace

bool AudioInput::read (juce::AudioBuffer<float>& into, juce::int64 position, int count, juce::String& error)
{
    const auto name = file->getFile().getFileName();
    if (! reader->read (&into, 0, count, position, true, true))
    {
        error = "reading " + name + " failed near sample frame " + juce::String (position) + ": the file may be damaged";
        return false;
    }
    // Asked even after a successful read, since a JUCE reader can fill missing data with silence
    // and still return true.
    if (const auto missing = view->firstMissingByte(); missing >= 0)
    {
        error = "reading " + name + " failed at byte " + juce::String (missing) + " (near sample frame " + juce::String (position)
            + "): the file ends there now, or could not be read; it was cut short while it was read, or the disk failed";
        return false;
    }
    // Checked after the samples are fetched, so that a change made during this read is noticed
    // too.
    if (file->changedSinceOpened())
    {
        error = name + " was written to while it was read (near sample frame " + juce::String (position)
            + "): render it again once it is complete";
        return false;
    }
    return true;
}

bool openAudioFile (const juce::File& file, AudioInput& input, juce::String& error)
{
    auto opened = std::make_shared<InputFile>();
    if (! opened->open (file, "input file", error))
        return false;
    // Shared with the view that openReader creates. On a later failure the input stays partly
    // filled, so callers must go by the return value.
    input.file = opened;
    const auto container = identifyContainer (*opened);
    if (container == AudioContainer::unknown)
    {
        error = notAudioFile (file);
        return false;
    }
    if (! openReader (input, container, error))
        return false;
    if (input.reader->numChannels < 1 || input.reader->numChannels > 2)
    {
        error = tooManyChannels (file, (juce::int64) input.reader->numChannels);
        return false;
    }
    // Far outside these the model's filters and ramps mean nothing: a 2 GHz
    // file comes out hundreds of dB too loud, a 10 Hz one silent.
    if (! (input.reader->sampleRate >= lowestSampleRate && input.reader->sampleRate <= highestSampleRate))
    {
        // The negated test also sends a NaN rate here, which two plain comparisons for too low or
        // too high would let through.
        error = rateOutOfRange (file, input.reader->sampleRate);
        return false;
    }
    return true;
}

bool readAudioFile (const juce::File& file, AudioClip& clip, juce::String& error)
{
    AudioInput input;
    if (! openAudioFile (file, input, error))
        return false;
    // The limit is 1073741823 frames, about 6.2 hours at 48 kHz, so the cast to int below cannot
    // overflow.
    if (input.frames > std::numeric_limits<int>::max() / 2)
    {
        error = file.getFileName() + " is too long to be held in memory";
        return false;
    }
    const int length = static_cast<int> (input.frames);
    clip.sampleRate = input.reader->sampleRate;
    clip.samples.setSize (static_cast<int> (input.reader->numChannels), length);
    // The clip is already resized by now; when this read fails, its samples must not be used.
    return input.read (clip.samples, 0, length, error);
}

bool writeWavFile (const juce::File& file, double sampleRate, int channels, bool floatSamples,
                   const std::function<bool (juce::AudioFormatWriter&)>& produce, juce::String& error)
{
    return replaceFileContents (
        file,
        [&] (juce::OutputStream& out) {
            // JUCE writes 32-bit WAV as IEEE float.
            juce::WavAudioFormat wav;
            auto stream = std::make_unique<BorrowedOutputStream> (out);
            // The stream is lent with get() because JUCE takes ownership only when it returns a
            // writer; on failure the unique_ptr still deletes the wrapper.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, floatSamples ? 32 : 24, {}, 0));
            if (writer == nullptr)
                return false;
            stream.release(); // the writer owns it now, and completes the header when it goes
            // The writer is destroyed as this lambda returns, so the header is complete before
            // replaceFileContents carries on.
            return produce (*writer);
        },
        error);
}

bool writeWavFile (const juce::File& file, const AudioClip& clip, bool floatSamples, juce::String& error)
{
    return writeWavFile (file, clip.sampleRate, clip.samples.getNumChannels(), floatSamples,
                         [&] (juce::AudioFormatWriter& writer) {
                             return writer.writeFromAudioSampleBuffer (clip.samples, 0, clip.samples.getNumSamples());
                         },
                         error);
}
