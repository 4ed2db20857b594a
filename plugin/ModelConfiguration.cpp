// How the two models are configured and driven: Character, oversampling mode
// and the gain staging that turns the level controls into ramp targets.
#include "plugin/PluginProcessor.h"

#include <algorithm>

void PluginProcessor::configureModels()
{
    for (auto& model : models)
    {
        model.setCharacter (corvane::characterAt (activePreset));
        model.prepareToPlay ({ static_cast<float> (hostSampleRate), hostBlockSize, appliedOversampling });
    }

    dryDelay.setDelay (models[0].latency());
    dryDelay.reset();
    characterCrossfade.reset();
}

void PluginProcessor::updateModelGains (int numModels)
{
    const float inDb = inputGainValue != nullptr ? inputGainValue->load() : 0.0f;
    const float outDb = outputGainValue != nullptr ? outputGainValue->load() : 0.0f;
    const float hysteresis = hysteresisValue != nullptr ? std::clamp (0.01f * hysteresisValue->load(), 0.0f, 1.0f) : 0.0f;
    const auto targets = corvane::stageGains (inDb, outDb, corvane::characterAt (activePreset), hysteresis);

    for (int m = 0; m < numModels; ++m)
        models[(size_t) m].setTargets (targets);
}
