#include "bench/PathArguments.h"
#include "dsp/Characters.h"
#include "dsp/HysteresisModel.h"
#include "dsp/LangevinPade.h"
#include "dsp/LockstepCoreSolver.h"
#include "dsp/TransformerConfig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 192000.0;

// One second of a 100 Hz sine whose level sweeps exponentially from
// -40 dBFS to +12 dBFS, scaled to field as the model does (5 a per unit):
// from small signal deep into saturation.
std::vector<double> sweptField (float a)
{
    const int length = static_cast<int> (rate);
    std::vector<double> field (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double level = 0.01 * std::pow (400.0, t);
        field[static_cast<size_t> (i)] = 5.0 * a * level * std::sin (2.0 * std::numbers::pi * 100.0 * t);
    }
    return field;
}

// One implicit step and its commit per benchmark iteration.
void solveAndCommit (benchmark::State& state)
{
    const auto config = corvane::builtInConfigs()[static_cast<size_t> (state.range (0))];
    corvane::HysteresisModel<corvane::LangevinPade> model;
    model.prepare (config, rate);
    const auto field = sweptField (config.a);

    size_t i = 0;
    long newtonIterations = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (model.solveImplicitStep (field[i]));
        model.commitStep();
        newtonIterations += model.iterations;
        if (++i == field.size())
            i = 0;
    }
    state.SetLabel (std::string (config.name));
    state.SetItemsProcessed (state.iterations());
    state.counters["newton_per_step"] = benchmark::Counter (static_cast<double> (newtonIterations) / static_cast<double> (state.iterations()));
}

// The same steps for two cores (the second channel a quarter period later)
// through the lockstep solver on one of the machine's instruction sets; the time
// per step is shown per channel.
void lockstepSolveAndCommit (benchmark::State& state)
{
    const auto config = corvane::builtInConfigs()[static_cast<size_t> (state.range (0))];
    const auto set = static_cast<corvane::InstructionSet> (state.range (1));
    const auto solve = corvane::lockstepSolverFor (set);
    corvane::LangevinCore cores[2];
    for (auto& core : cores)
        core.prepare (config, rate);
    corvane::LangevinCore* pair[2] = { &cores[0], &cores[1] };
    const auto field = sweptField (config.a);
    const size_t quarter = static_cast<size_t> (rate / 400.0);

    size_t i = 0;
    long newtonIterations = 0;
    for (auto _ : state)
    {
        const double fields[2] = { field[i], field[(i + quarter) % field.size()] };
        solve (pair, fields, 2);
        benchmark::DoNotOptimize (cores[0].mOut);
        newtonIterations += cores[0].iterations + cores[1].iterations;
        if (++i == field.size())
            i = 0;
    }
    state.SetLabel (std::string (config.name) + " " + corvane::instructionSetName (set));
    state.counters["perChannelStep"] = benchmark::Counter (2.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["newton_per_step"] = benchmark::Counter (static_cast<double> (newtonIterations) / (2.0 * static_cast<double> (state.iterations())));
}
} // namespace

BENCHMARK (solveAndCommit)->DenseRange (0, corvane::numCharacters - 1);
BENCHMARK (lockstepSolveAndCommit)->Apply ([] (benchmark::internal::Benchmark* b) { b->ArgsProduct ({ { 0, 1, 2 }, pathArguments (false) }); });
