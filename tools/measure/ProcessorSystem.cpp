/*
 * Sends one stereo signal through a new plug-in processor and returns the output with the latency
 * reported for it. The parameters are set before rendering begins. renderOffline then takes its
 * input through the read callback and delivers output through the write callback, which appends
 * each block to the result, so blocks have to arrive in order.
 */
#include "ProcessorSystem.h"

#include "OfflineRenderer.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

namespace
{
void setParameter (PluginProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.getValueTreeState().getParameter (id);
    // setValueNotifyingHost takes a position from 0 to 1, so the value is first converted from the
    // parameter's own range.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

SystemOutput runProcessor (const SystemSettings& settings, const StereoSignal& input, double sampleRate)
{
    using namespace corvane;
    // Set before the first prepare, which configures the models from them,
    // and snaps the gain ramps: the run starts at its settings.
    PluginProcessor processor (nullptr);
    setParameter (processor, ParamID::Preset, (float) settings.character);
    // Value 0 is oversampling on and 1 is off, the reverse of the flag.
    setParameter (processor, ParamID::Oversampling, settings.oversampled ? 0.0f : 1.0f);
    setParameter (processor, ParamID::Hysteresis, (float) settings.hysteresisPercent);
    setParameter (processor, ParamID::Bypass, settings.bypass ? 1.0f : 0.0f);

    SystemOutput output;
    RenderStreams streams;
    streams.channels = 2;
    streams.sampleRate = sampleRate;
    // The left channel sets the length, so the right must be at least as long.
    streams.inputLength = (juce::int64) input[0].size();
    streams.read = [&input] (juce::AudioBuffer<float>& into, juce::int64 position, int count) {
        for (int ch = 0; ch < 2; ++ch)
            into.copyFrom (ch, 0, input[(size_t) ch].data() + position, count);
        return true;
    };
    for (auto& channel : output.signal)
        channel.reserve (input[0].size() + 64);
    streams.write = [&output] (const juce::AudioBuffer<float>& from, int count) {
        for (int ch = 0; ch < 2; ++ch)
            output.signal[(size_t) ch].insert (output.signal[(size_t) ch].end(), from.getReadPointer (ch), from.getReadPointer (ch) + count);
        return true;
    };
    output.reportedLatency = renderOffline (processor, streams, 512, settings.compensateLatency).latencySamples;
    return output;
}
