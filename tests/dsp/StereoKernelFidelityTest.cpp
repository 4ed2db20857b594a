// The stereo kernel against the straightforward models, render by render.
// The model carries last-bit differences forward, so "the same sound" is
// measured against the model's own rounding sensitivity S: the error energy
// between the reference and the reference with its tanh moved by one unit in
// the last place (the larger of moving it up and down: which flips of a
// single-precision rounding a perturbation happens to cause is luck). The
// kernel's error energy must stay within max(-100 dB, S + 6 dB).
#include "dsp/StereoTransformerKernel.h"
#include "dsp/TransformerModelImpl.h"
#include "tests/dsp/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace
{
// LangevinPade with its tanh moved by one unit in the last place, up or down.
template <bool Up>
struct LangevinOneUlpTanh
{
    using Value = corvane::LangevinPade::Value;

    static Value evaluate (double x) noexcept
    {
        auto v = corvane::LangevinPade::evaluate (x);
        constexpr double towards = Up ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        if (const double ax = std::abs (x); ax >= 0.3 && ax <= 20.0)
            v.value = 1.0 / std::nextafter (std::tanh (x), towards) - 1.0 / x;
        return v;
    }
};
} // namespace

template class corvane::TransformerModel<corvane::JilesAthertonLeaf<LangevinOneUlpTanh<true>>>;
template class corvane::TransformerModel<corvane::JilesAthertonLeaf<LangevinOneUlpTanh<false>>>;

namespace
{
using corvane::InstructionSet;
using corvane::StereoTransformerKernel;
using corvane::TransformerChannel;
template <bool Up>
using PerturbedChannel = corvane::TransformerModel<corvane::JilesAthertonLeaf<LangevinOneUlpTanh<Up>>>;
using Stereo = std::array<std::vector<float>, 2>;

enum class Signal
{
    programme,      // low sines and noise peaking at -12 dBFS
    saturatingSine, // full scale, 12 dB hotter into the core
    hotNoise60,     // full-scale noise, 6 dB hotter, Hysteresis 60 %
    hotNoise100     // the same at Hysteresis 100 %
};

const char* signalName (Signal s)
{
    switch (s)
    {
        case Signal::programme: return "programme";
        case Signal::saturatingSine: return "full-scale sine +12 dB";
        case Signal::hotNoise60: return "hot noise, Hysteresis 60 %";
        default: return "hot noise, Hysteresis 100 %";
    }
}

struct Case
{
    int character;
    int mode;
    float rate;
    Signal signal;
};

float inputDbFor (Signal s) { return s == Signal::saturatingSine ? 12.0f : (s == Signal::programme ? 0.0f : 6.0f); }
float hysteresisFor (Signal s) { return s == Signal::hotNoise60 ? 0.6f : (s == Signal::hotNoise100 ? 1.0f : 0.0f); }

Stereo makeSignal (Signal s, float rate)
{
    const int length = static_cast<int> (0.25f * rate);
    Stereo x { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (size_t ch = 0; ch < 2; ++ch)
    {
        std::mt19937 random (static_cast<unsigned> (7 + ch));
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        for (int i = 0; i < length; ++i)
        {
            const double t = i / static_cast<double> (rate);
            const double phase = 2.0 * std::numbers::pi * t + 1.3 * static_cast<double> (ch);
            float v = 0.0f;
            if (s == Signal::programme)
                v = 0.25f * static_cast<float> (0.5 * std::sin (55.0 * phase) + 0.3 * std::sin (147.0 * phase) + 0.2 * std::sin (392.0 * phase))
                    + 0.06f * noise (random);
            else if (s == Signal::saturatingSine)
                v = static_cast<float> (std::sin (100.0 * phase));
            else
                v = noise (random);
            x[ch][(size_t) i] = v;
        }
    }
    return x;
}

// The processor's staging for a level and Hysteresis amount: gains snapped,
// Crossover ramping in from 0 so the core's reversibility moves per sample.
template <typename Model>
void stage (Model& model, float inputDb, float hysteresis)
{
    const float driveShape = std::clamp (0.5f * hysteresis + 1.0f, 0.0f, 1.5f);
    model.inputGain.setTarget (std::pow (10.0f, (inputDb - 8.4f) / 20.0f), true);
    model.outputGain.setTarget (std::pow (10.0f, 14.0f / 20.0f), true);
    model.drive.setTarget (std::pow (10.0f, 0.3575f * driveShape - 0.4437f), true);
    model.makeup.setTarget (std::pow (10.0f, 0.2466f - 0.2279f * driveShape), true);
    model.crossover.setTarget (hysteresis, false);
}

template <typename Model>
std::unique_ptr<Model> stagedModel (const Case& c)
{
    auto model = std::make_unique<Model>();
    model->oversamplingMode = c.mode;
    model->applyConfig (corvane::builtInConfigs()[(size_t) c.character], corvane::crossoverCurveForPreset (c.character));
    model->prepareToPlay (c.rate, 512);
    stage (*model, inputDbFor (c.signal), hysteresisFor (c.signal));
    return model;
}

// Each channel through its own model, the straightforward way.
template <typename Model>
Stereo renderReference (const Case& c, const Stereo& input)
{
    Stereo y = input;
    for (auto& channel : y)
    {
        auto model = stagedModel<Model> (c);
        const int total = static_cast<int> (channel.size());
        for (int pos = 0; pos < total; pos += 512)
            model->processChunk (channel.data() + pos, channel.data() + pos, std::min (512, total - pos));
    }
    return y;
}

// The first `channels` channels through the kernel, in host blocks of 512.
std::vector<std::vector<float>> renderKernel (const Case& c, const Stereo& input, int channels, InstructionSet ceiling)
{
    StereoTransformerKernel kernel;
    kernel.prepare (ceiling);
    std::unique_ptr<TransformerChannel> models[2] = { stagedModel<TransformerChannel> (c), stagedModel<TransformerChannel> (c) };
    std::vector<std::vector<float>> y (input.begin(), input.begin() + channels);
    TransformerChannel* pair[2] = { models[0].get(), models[1].get() };
    const int total = static_cast<int> (input[0].size());
    for (int pos = 0; pos < total; pos += 512)
    {
        float* x[2] = { y[0].data() + pos, channels > 1 ? y[1].data() + pos : nullptr };
        kernel.process (pair, x, channels, std::min (512, total - pos));
    }
    return y;
}

// Error energy of `test` against `reference` over the first `channels`
// channels, relative to the reference's energy, in dB.
double errorDb (const Stereo& reference, const std::vector<std::vector<float>>& test)
{
    double error = 0.0, energy = 0.0;
    for (size_t ch = 0; ch < test.size(); ++ch)
        for (size_t i = 0; i < test[ch].size(); ++i)
        {
            const double r = reference[ch][i];
            const double e = static_cast<double> (test[ch][i]) - r;
            error += e * e;
            energy += r * r;
        }
    return 10.0 * std::log10 (error / energy); // -inf when identical
}

std::string caseName (const Case& c)
{
    static const char* characters[] = { "Jensen", "Neve", "FINEMET" };
    return std::string (characters[c.character]) + " " + modeltest::modeName (c.mode) + " " + std::to_string ((int) c.rate) + " Hz "
           + signalName (c.signal);
}

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (int character = 0; character < corvane::numCharacters; ++character)
        for (const int mode : { modeltest::fourTimes, modeltest::off })
            for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
                for (const auto signal : { Signal::programme, Signal::saturatingSine, Signal::hotNoise60, Signal::hotNoise100 })
                    cases.push_back ({ character, mode, rate, signal });
    return cases;
}
} // namespace

TEST (StereoKernel, SoundsLikeTheReferenceWithinItsRoundingSensitivity)
{
    std::printf ("%-50s %10s %10s %10s %10s\n", "case", "S stereo", "kernel", "S mono", "kernel");
    for (const auto& c : everyCase())
    {
        SCOPED_TRACE (caseName (c));
        const auto input = makeSignal (c.signal, c.rate);
        const auto reference = renderReference<TransformerChannel> (c, input);
        const auto up = renderReference<PerturbedChannel<true>> (c, input);
        const auto down = renderReference<PerturbedChannel<false>> (c, input);
        const double S = std::max (errorDb (reference, { up[0], up[1] }), errorDb (reference, { down[0], down[1] }));
        const double monoS = std::max (errorDb (reference, { up[0] }), errorDb (reference, { down[0] }));

        const double stereo = errorDb (reference, renderKernel (c, input, 2, InstructionSet::avx512));
        const double mono = errorDb (reference, renderKernel (c, input, 1, InstructionSet::avx512));
        std::printf ("%-50s %10.1f %10.1f %10.1f %10.1f\n", caseName (c).c_str(), S, stereo, monoS, mono);
        EXPECT_LE (stereo, std::max (-100.0, S + 6.0));
        EXPECT_LE (mono, std::max (-100.0, monoS + 6.0));
    }
}

// Lane-wise IEEE arithmetic without fused multiply-adds: the dispatched
// instruction set changes the speed, never a bit of the output.
TEST (StereoKernel, EveryInstructionSetGivesTheSameBits)
{
    const auto best = corvane::supportedInstructionSet();
    for (int character = 0; character < corvane::numCharacters; ++character)
        for (const int mode : { modeltest::fourTimes, modeltest::off })
        {
            const Case c { character, mode, 48000.0f, Signal::hotNoise100 };
            SCOPED_TRACE (caseName (c));
            const auto input = makeSignal (c.signal, c.rate);
            const auto baseline = renderKernel (c, input, 2, InstructionSet::baseline);
            for (const auto set : { InstructionSet::sse41, InstructionSet::avx2, InstructionSet::avx512 })
            {
                if (set <= best)
                {
                    EXPECT_EQ (renderKernel (c, input, 2, set), baseline) << corvane::instructionSetName (set);
                }
            }
        }
}


