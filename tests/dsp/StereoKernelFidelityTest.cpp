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

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

struct RenderCase
{
    int character;
    corvane::Oversampling mode;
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
// Hysteresis ramping in from 0 so the core's reversibility moves per sample.
template <typename Model>
void stage (Model& model, float inputDb, float hysteresis)
{
    const float driveShape = std::clamp (0.5f * hysteresis + 1.0f, 0.0f, 1.5f);
    corvane::ModelTargets targets { std::pow (10.0f, (inputDb - 8.4f) / 20.0f), std::pow (10.0f, 14.0f / 20.0f),
                                    std::pow (10.0f, 0.3575f * driveShape - 0.4437f), std::pow (10.0f, 0.2466f - 0.2279f * driveShape),
                                    0.0f };
    model.setTargets (targets);               // the first targets are taken at once
    model.processChunk (nullptr, nullptr, 0); // later ones ramp
    targets.hysteresis = hysteresis;
    model.setTargets (targets);
}

template <typename Model>
std::unique_ptr<Model> stagedModel (const RenderCase& c)
{
    auto model = std::make_unique<Model>();
    model->setCharacter (corvane::characters.at ((size_t) c.character));
    model->prepareToPlay ({ c.rate, 512, c.mode });
    stage (*model, inputDbFor (c.signal), hysteresisFor (c.signal));
    return model;
}

// Each channel through its own model, the straightforward way.
template <typename Model>
Stereo renderReference (const RenderCase& c, const Stereo& input)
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
std::vector<std::vector<float>> renderKernel (const RenderCase& c, const Stereo& input, int channels, InstructionSet ceiling)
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

std::string caseName (const RenderCase& c)
{
    return std::string (corvane::characters.at (static_cast<size_t> (c.character)).config().name) + " " + modeltest::modeName (c.mode) + " " + std::to_string ((int) c.rate) + " Hz "
           + signalName (c.signal);
}

std::vector<RenderCase> everyCase()
{
    std::vector<RenderCase> all;
    for (int character = 0; character < corvane::numCharacters; ++character)
        for (const auto mode : { modeltest::fourTimes, modeltest::off })
            for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
                for (const auto signal : { Signal::programme, Signal::saturatingSine, Signal::hotNoise60, Signal::hotNoise100 })
                    all.push_back ({ character, mode, rate, signal });
    return all;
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
        for (const auto mode : { modeltest::fourTimes, modeltest::off })
        {
            const RenderCase c { character, mode, 48000.0f, Signal::hotNoise100 };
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



namespace
{
// One case's input and reference render, as this machine's floats in a raw
// file: input left, right, reference left, right.
std::filesystem::path renderFile (const std::filesystem::path& folder, size_t index)
{
    return folder / ("case-" + std::to_string (index) + ".f32");
}

bool writeRenders (const std::filesystem::path& file, const Stereo& input, const Stereo& reference)
{
    std::ofstream out (file, std::ios::binary);
    for (const auto* part : { &input, &reference })
        for (const auto& channel : *part)
            out.write (reinterpret_cast<const char*> (channel.data()), static_cast<std::streamsize> (channel.size() * sizeof (float)));
    return static_cast<bool> (out);
}

// Reads what writeRenders wrote for a case of `length` samples per channel;
// false unless the file holds exactly that.
bool readRenders (const std::filesystem::path& file, size_t length, Stereo& input, Stereo& reference)
{
    std::error_code error;
    if (! std::filesystem::is_regular_file (file, error) || std::filesystem::file_size (file, error) != 4 * length * sizeof (float))
        return false;
    std::ifstream in (file, std::ios::binary);
    for (auto* part : { &input, &reference })
        for (auto& channel : *part)
        {
            channel.assign (length, 0.0f);
            in.read (reinterpret_cast<char*> (channel.data()), static_cast<std::streamsize> (length * sizeof (float)));
        }
    return static_cast<bool> (in);
}

size_t differingSamples (const Stereo& a, const Stereo& b)
{
    size_t count = 0;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            count += std::bit_cast<uint32_t> (a[ch][i]) != std::bit_cast<uint32_t> (b[ch][i]) ? 1 : 0;
    return count;
}
} // namespace

// Another machine's build (arm64 beside x86-64) against this one's reference
// path. EMBERLINE_FIDELITY_WRITE=<folder> makes this build write every case's
// input and reference render there; EMBERLINE_FIDELITY_READ=<folder> makes it
// run its kernel and reference on those inputs and hold the kernel to the
// same bound against the written reference. It reports, per case, how many
// samples of its own reference and of the input it generates differ from the
// written ones (the maths libraries' last bits). Skipped when neither is set.
TEST (StereoKernel, SoundsLikeAnotherMachinesReference)
{
    const char* writeTo = std::getenv ("EMBERLINE_FIDELITY_WRITE");
    const char* readFrom = std::getenv ("EMBERLINE_FIDELITY_READ");
    if (writeTo == nullptr && readFrom == nullptr)
        GTEST_SKIP() << "set EMBERLINE_FIDELITY_WRITE or EMBERLINE_FIDELITY_READ to a folder";

    const auto cases = everyCase();
    if (writeTo != nullptr)
    {
        std::filesystem::create_directories (writeTo);
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const auto input = makeSignal (cases[i].signal, cases[i].rate);
            ASSERT_TRUE (writeRenders (renderFile (writeTo, i), input, renderReference<TransformerChannel> (cases[i], input)));
        }
        return;
    }

    std::printf ("%-50s %8s %12s %12s %10s\n", "case", "S", "input diffs", "ref diffs", "kernel");
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (caseName (c));
        const auto ownInput = makeSignal (c.signal, c.rate);
        Stereo input, written;
        ASSERT_TRUE (readRenders (renderFile (readFrom, i), ownInput[0].size(), input, written));

        const auto reference = renderReference<TransformerChannel> (c, input);
        const auto up = renderReference<PerturbedChannel<true>> (c, input);
        const auto down = renderReference<PerturbedChannel<false>> (c, input);
        const double S = std::max (errorDb (reference, { up[0], up[1] }), errorDb (reference, { down[0], down[1] }));
        const double kernel = errorDb (written, renderKernel (c, input, 2, InstructionSet::avx512));
        std::printf ("%-50s %8.1f %12zu %12zu %10.1f\n", caseName (c).c_str(), S, differingSamples (input, ownInput),
                     differingSamples (reference, written), kernel);
        EXPECT_LE (kernel, std::max (-100.0, S + 6.0));
    }
}
