#pragma once

#include "TestTone.h"
#include "ToneAnalysis.h"

#include <array>
#include <functional>
#include <vector>

// The settings one run of the system under test is made with.
struct SystemSettings
{
    int character = 0;       // 0 ... 2
    bool oversampled = true; // 4x, or Off
    double hysteresisPercent = 0.0;
    bool bypass = false;
    bool compensateLatency = true;
};

using StereoSignal = std::array<std::vector<float>, 2>;

struct SystemOutput
{
    StereoSignal signal;     // at least as long as the input
    int reportedLatency = 0; // samples
};

// Drives a system with a stereo signal at a sample rate. The tool's is the
// processor through the offline host; tests give known systems. Called from
// several threads at once, each call with its own signal.
using SystemUnderTest = std::function<SystemOutput (const SystemSettings&, const StereoSignal& input, double sampleRate)>;

// What to measure.
struct MeasurePlan
{
    std::vector<int> characters { 0, 1, 2 };
    bool oversampled = true;
    // The THD runs are made at each; the other measurements at the first.
    std::vector<double> hysteresisPercents { 0.0, 50.0, 100.0 };
    double sampleRate = 48000.0;
    std::vector<double> responseLevels { -40.0, -12.0, 0.0 }; // dBFS; the first is also the 1 kHz gain's
    double responseLowest = 10.0;                             // Hz; the highest is 0.45 x the rate
    int responsePointsPerOctave = 6;
    std::vector<double> thdFrequencies { 20.0, 50.0, 100.0, 1000.0 };
    double thdLowest = -40.0, thdHighest = 12.0, thdStep = 1.0; // dBFS
    double aliasFrequency = 15000.0, aliasLevel = 6.0;
    int aliasHighestOrder = 60;
    ToneTiming timing;
    bool response = true, thd = true, aliasing = true, latency = true;
};

struct ResponsePoint
{
    int character = 0;
    double level = 0.0;     // dBFS
    double frequency = 0.0; // Hz, as played
    double gainDb = 0.0;
    double phaseDegrees = 0.0; // output against input, the reported latency removed
};

struct ThdPoint
{
    int character = 0;
    double hysteresisPercent = 0.0;
    double nominalFrequency = 0.0; // Hz, as asked for
    double frequency = 0.0;        // Hz, as played
    double level = 0.0;            // dBFS in
    ToneAnalysis analysis {};
};

struct AliasingResult
{
    int character = 0;
    bool oversampled = true;
    double frequency = 0.0, level = 0.0;
    double binHz = 0.0;
    std::vector<double> spectrumDb {};         // every bin, relative to the fundamental
    std::vector<AliasComponent> components {}; // the folded harmonics
    double nonHarmonicDb = 0.0;                // everything but DC and the harmonics
    AliasComponent worst {};
};

struct LatencyResult
{
    int character = 0;
    int reported = 0;
    double measured = 0.0;     // samples, from the cross-correlation peak
    double gainAt1kHzDb = 0.0; // at the first response level
};

struct MeasureResults
{
    std::vector<ResponsePoint> response;
    std::vector<ThdPoint> thd;
    std::vector<AliasingResult> aliasing;
    std::vector<LatencyResult> latency;
    double audioSeconds = 0.0; // of stereo audio through the system
    int runs = 0;
};

// The frequencies of the response, log-spaced from responseLowest to 0.45 x the rate.
std::vector<double> responseFrequencies (const MeasurePlan& plan);

// Runs every measurement of the plan on `threads` threads. `progress` (may be
// empty) is told how many of the runs are done, from whichever thread
// finished one.
MeasureResults runMeasurements (const MeasurePlan& plan, const SystemUnderTest& system, int threads,
                                const std::function<void (int done, int total)>& progress);
