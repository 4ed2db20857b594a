#pragma once

#include "InputFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

// A whole file's worth of audio.
struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 44100.0;
};

class SampleDataView;

// An audio file opened to be read a block at a time: `frames` is how many
// sample frames of it are to be rendered (checked against the file itself).
struct AudioInput
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 frames = 0;

    // Reads `count` frames from frame `position` on into `into`. False, with
    // a message naming the file and the byte, when part of them could not be
    // read, and when the last frames are read from a file that has been
    // written to since it was opened: JUCE's readers would hand out silence
    // or the new bytes as if nothing had happened.
    bool read (juce::AudioBuffer<float>& into, juce::int64 position, int count, juce::String& error);

    std::shared_ptr<const InputFile> file;
    const SampleDataView* view = nullptr; // owned by the reader
};

// The sample rates the processor is built and tested for.
constexpr double lowestSampleRate = 8000.0, highestSampleRate = 384000.0;

// Opens WAV, AIFF or FLAC, mono or stereo, at a rate the processor can take.
// On failure returns false with a message that says what to do.
bool openAudioFile (const juce::File& file, AudioInput& input, juce::String& error);

// The whole of such a file in memory, for short ones.
bool readAudioFile (const juce::File& file, AudioClip& clip, juce::String& error);

// Writes a WAV file through a temporary file renamed into place, so a failed
// write never leaves a partial output and never touches an existing file.
// `produce` writes the samples through the writer it is given and returns
// false when it could not.
bool writeWavFile (const juce::File& file, double sampleRate, int channels, bool floatSamples,
                   const std::function<bool (juce::AudioFormatWriter&)>& produce, juce::String& error);

// The same for samples already in memory.
bool writeWavFile (const juce::File& file, const AudioClip& clip, bool floatSamples, juce::String& error);
