#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// A whole file's worth of audio.
struct AudioClip
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 44100.0;
};

// WAV, AIFF or FLAC, mono or stereo. On failure returns false with a message
// that says what to do.
bool readAudioFile (const juce::File& file, AudioClip& clip, juce::String& error);

// Writes a WAV file through a temporary file renamed into place, so a failed
// write never leaves a partial output and never touches an existing file.
bool writeWavFile (const juce::File& file, const AudioClip& clip, bool floatSamples, juce::String& error);
