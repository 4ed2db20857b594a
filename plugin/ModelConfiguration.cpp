// How the two models are configured and driven: Character, oversampling mode
// and the gain staging that turns the level controls into ramp targets.
#include "plugin/GainStaging.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

void PluginProcessor::applyCharacter (Model& model, int character)
{
    // The circuit derives its Crossover state from the curve, so writing the
    // curve first gives the same result as re-running the Crossover update.
    model.applyConfig (configs[(size_t) character], corvane::crossoverCurveForPreset (character));
}

void PluginProcessor::configureModels()
{
    for (auto& model : models)
    {
        model.oversamplingMode = appliedOversamplingMode;
        applyCharacter (model, activePreset);
        model.prepareToPlay (static_cast<float> (hostSampleRate), hostBlockSize);
    }

    dryDelay.setDelay (models[0].latencySamples);
    dryDelay.reset();
    characterCrossfade.reset();
}

void PluginProcessor::updateModelGains (int numModels)
{
    const float inDb = inputGainValue != nullptr ? inputGainValue->load() : 0.0f;
    const float outDb = outputGainValue != nullptr ? outputGainValue->load() : 0.0f;
    const float crossover = crossoverValue != nullptr ? std::clamp (0.01f * crossoverValue->load(), 0.0f, 1.0f) : 0.0f;
    const auto t = computeGainTargets (inDb, outDb, activePreset, crossover);

    for (int m = 0; m < numModels; ++m)
    {
        auto& model = models[(size_t) m];
        const bool snap = model.snapRamps;
        if (std::isfinite (t.inputDb))
            model.inputGain.setTarget (t.inputGain, snap);
        if (std::isfinite (t.outputDb))
            model.outputGain.setTarget (t.outputGain, snap);
        if (std::isfinite (t.driveShape))
        {
            model.drive.setTarget (t.drive, snap);
            model.makeup.setTarget (t.makeup, snap);
        }
        if (std::isfinite (t.crossover))
            model.crossover.setTarget (t.crossover, snap);
    }
}
