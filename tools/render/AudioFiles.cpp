#include "AudioFiles.h"

#include "AudioFileChecks.h"
#include "FileReplacement.h"
#include "InputFiles.h"
#include "PatchedInputStream.h"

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

// AIFF is read with the chunks JUCE cannot read safely hidden.
std::unique_ptr<juce::InputStream> openAiffStream (const juce::File& file)
{
    auto in = std::make_unique<juce::FileInputStream> (file);
    if (! in->openedOk())
        return nullptr;
    std::vector<PatchedInputStream::Patch> renamed;
    for (const auto offset : findAiffCategoryChunks (*in))
        for (int i = 0; i < 4; ++i)
            renamed.push_back ({ offset + i, static_cast<juce::uint8> ("skip"[i]) });
    in->setPosition (0);
    return std::make_unique<PatchedInputStream> (std::move (in), std::move (renamed));
}
} // namespace

bool openAudioFile (const juce::File& file, AudioInput& input, juce::String& error)
{
    if (error = checkReadableFile (file, "input file"); error.isNotEmpty())
        return false;

    // A look at the header first, for what JUCE's readers cannot take safely.
    bool isAiff = false;
    if (juce::FileInputStream in (file); in.openedOk())
    {
        if (const auto channels = declaredWavChannels (in); channels > 2)
        {
            error = tooManyChannels (file, channels);
            return false;
        }
        isAiff = startsAsAiff (in);
    }

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    auto& reader = input.reader;
    if (isAiff)
    {
        if (auto stream = openAiffStream (file))
            reader.reset (formats.createReaderFor (std::move (stream)));
    }
    else
        reader.reset (formats.createReaderFor (file));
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
    // Far outside these the model's filters and ramps mean nothing: a 2 GHz
    // file comes out hundreds of dB too loud, a 10 Hz one silent.
    if (! (reader->sampleRate >= lowestSampleRate && reader->sampleRate <= highestSampleRate))
    {
        const auto rate = reader->sampleRate;
        const bool whole = std::isfinite (rate) && rate == std::floor (rate) && std::abs (rate) < 1e18;
        error = file.getFileName() + " has a sample rate of " + (whole ? juce::String ((juce::int64) rate) : juce::String (rate))
              + " Hz; only 8 kHz to 384 kHz can be rendered (resample it first)";
        return false;
    }
    if (! countFramesToRender (file, *reader, input.frames, error))
        return false;
    // JUCE reads an AIFF frame count of 2^31 or more as a negative length.
    if (input.frames < 0)
    {
        error = file.getFileName() + " is too long or has a damaged length";
        return false;
    }
    return true;
}

bool readAudioFile (const juce::File& file, AudioClip& clip, juce::String& error)
{
    AudioInput input;
    if (! openAudioFile (file, input, error))
        return false;
    if (input.frames > std::numeric_limits<int>::max() / 2)
    {
        error = file.getFileName() + " is too long to be held in memory";
        return false;
    }
    const int length = static_cast<int> (input.frames);
    clip.sampleRate = input.reader->sampleRate;
    clip.samples.setSize (static_cast<int> (input.reader->numChannels), length);
    if (! input.reader->read (&clip.samples, 0, length, 0, true, true))
    {
        error = "reading " + file.getFileName() + " failed part-way: the file may be damaged";
        return false;
    }
    return true;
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
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, floatSamples ? 32 : 24, {}, 0));
            if (writer == nullptr)
                return false;
            stream.release(); // the writer owns it now, and completes the header when it goes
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
