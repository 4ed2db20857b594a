#include "AudioFiles.h"

#include "AudioFileChecks.h"
#include "FileReplacement.h"
#include "InputFiles.h"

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
    juce::OutputStream& target;
};

juce::String tooManyChannels (const juce::File& file, int channels)
{
    return file.getFileName() + " has " + juce::String (channels)
         + " channels; only mono and stereo files can be rendered (split or downmix it first)";
}
} // namespace

bool readAudioFile (const juce::File& file, AudioClip& clip, juce::String& error)
{
    if (error = checkRegularFile (file, "input file"); error.isNotEmpty())
        return false;

    // A look at the header first, for what JUCE's readers cannot take safely.
    bool isAiffFile = false;
    if (juce::FileInputStream in (file); in.openedOk())
    {
        if (const auto channels = declaredWavChannels (in); channels > 2)
        {
            error = tooManyChannels (file, channels);
            return false;
        }
        isAiffFile = startsAsAiff (in);
    }

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);

    // AIFF goes through memory, with the chunks JUCE cannot read safely hidden.
    juce::MemoryBlock aiff;
    const bool isAiff = isAiffFile && file.loadFileAsData (aiff);
    if (isAiff)
        hideAiffCategoryChunks (aiff);
    std::unique_ptr<juce::AudioFormatReader> reader (isAiff ? formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (aiff, false))
                                                            : formats.createReaderFor (file));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFileName() + ": not a WAV, AIFF or FLAC file (convert it to one of these)";
        return false;
    }
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = tooManyChannels (file, (int) reader->numChannels);
        return false;
    }
    juce::int64 frames = 0;
    if (! countFramesToRender (file, *reader, frames, error))
        return false;
    // JUCE reads an AIFF frame count of 2^31 or more as a negative length.
    if (frames < 0 || frames > std::numeric_limits<int>::max() / 2 || ! (reader->sampleRate > 0.0))
    {
        error = file.getFileName() + " is too long or has no usable sample rate";
        return false;
    }

    const int length = static_cast<int> (frames);
    clip.sampleRate = reader->sampleRate;
    clip.samples.setSize (static_cast<int> (reader->numChannels), length);
    if (! reader->read (&clip.samples, 0, length, 0, true, true))
    {
        error = "reading " + file.getFileName() + " failed part-way: the file may be damaged";
        return false;
    }
    return true;
}

bool writeWavFile (const juce::File& file, const AudioClip& clip, bool floatSamples, juce::String& error)
{
    return replaceFileContents (
        file,
        [&] (juce::OutputStream& out) {
            // JUCE writes 32-bit WAV as IEEE float.
            juce::WavAudioFormat wav;
            auto stream = std::make_unique<BorrowedOutputStream> (out);
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), clip.sampleRate,
                                                                                  (unsigned int) clip.samples.getNumChannels(),
                                                                                  floatSamples ? 32 : 24, {}, 0));
            if (writer == nullptr)
                return false;
            stream.release(); // the writer owns it now, and completes the header when it goes
            return writer->writeFromAudioSampleBuffer (clip.samples, 0, clip.samples.getNumSamples());
        },
        error);
}
