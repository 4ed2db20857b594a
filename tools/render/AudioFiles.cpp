#include "AudioFiles.h"

bool readAudioFile (const juce::File& file, AudioClip& clip, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "input file not found: " + file.getFullPathName();
        return false;
    }

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFileName() + ": not a WAV, AIFF or FLAC file (convert it to one of these)";
        return false;
    }
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = file.getFileName() + " has " + juce::String (reader->numChannels)
              + " channels; only mono and stereo files can be rendered (split or downmix it first)";
        return false;
    }
    if (reader->lengthInSamples > std::numeric_limits<int>::max() / 2 || ! (reader->sampleRate > 0.0))
    {
        error = file.getFileName() + " is too long or has no usable sample rate";
        return false;
    }

    const int length = static_cast<int> (reader->lengthInSamples);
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
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
    {
        error = "output folder does not exist: " + folder.getFullPathName();
        return false;
    }

    // Beside the target, so the final rename stays on one file system.
    const juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        std::unique_ptr<juce::OutputStream> stream (temp.getFile().createOutputStream());
        if (stream == nullptr)
        {
            error = "cannot write to " + folder.getFullPathName() + ": check the folder's permissions or choose another output";
            return false;
        }
        // JUCE writes 32-bit WAV as IEEE float.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), clip.sampleRate,
                                                                              (unsigned int) clip.samples.getNumChannels(),
                                                                              floatSamples ? 32 : 24, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot create a WAV writer for " + file.getFileName();
            return false;
        }
        stream.release(); // the writer owns it now
        if (! writer->writeFromAudioSampleBuffer (clip.samples, 0, clip.samples.getNumSamples()) || ! writer->flush())
        {
            error = "writing " + file.getFileName() + " failed (disk full?)";
            return false;
        }
    }
    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + file.getFullPathName() + ": check its permissions";
        return false;
    }
    return true;
}
