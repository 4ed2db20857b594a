/*
 * Plans audio measurements of a stereo system and carries them out on several threads. Each kind
 * of measurement appends its empty result rows and queues runs whose collect callbacks remember
 * the index of the rows to fill. Once all runs are queued and sorted, the threads take them one by
 * one: make the input, call the system, fill the rows. The callbacks refer to the shared results,
 * so those vectors must not grow after the threads start.
 */
#include "Measurements.h"

#include "Spectrum.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

namespace
{
// One run of the system: its settings, how to make its stereo input, and
// what to make of the output. Inputs are made when their run starts, so a
// whole plan never holds more than one per thread. Each run writes only its
// own results, so runs need no lock.
struct Run
{
    SystemSettings settings;
    size_t length = 0; // of the input, in samples
    std::function<StereoSignal()> makeInput;
    std::function<void (const StereoSignal& input, const SystemOutput& output)> collect;
};

// The tone's own bin in the analysis block.
std::complex<double> fundamentalOf (const std::vector<float>& signal, const TestTone& tone)
{
    return spectrumBin (signal.data() + tone.leadIn, tone.analysisLength, tone.cycles);
}

Spectrum spectrumOf (const std::vector<float>& signal, const TestTone& tone)
{
    return realSpectrum (signal.data() + tone.leadIn, tone.analysisLength);
}

// Adds runs that play `tones` two at a time (left and right) and hand each
// tone's input and output to `use`.
void addToneRuns (std::vector<Run>& runs, const SystemSettings& settings, const std::vector<TestTone>& tones,
                  const std::function<void (size_t index, const std::vector<float>& input, const std::vector<float>& output)>& use)
{
    // An odd tone at the end plays alone: three tones make the runs (0, 1) and (2, silence), and
    // the silent channel is not handed to `use`.
    for (size_t i = 0; i < tones.size(); i += 2)
    {
        const bool pair = i + 1 < tones.size();
        const auto left = tones[i], right = pair ? tones[i + 1] : TestTone {};
        const int length = std::max (left.totalLength(), pair ? right.totalLength() : 0);
        Run run { settings, (size_t) length, [left, right, pair, length]() -> StereoSignal {
                     return { renderTone (left, length), pair ? renderTone (right, length) : std::vector<float> ((size_t) length, 0.0f) };
                 },
                  {} };
        // The callback keeps its own copy of `use`, because the callers pass a lambda that is gone
        // by the time the run is collected.
        run.collect = [tones, i, pair, use] (const StereoSignal& input, const SystemOutput& output) {
            for (size_t ch = 0; ch < (pair ? 2u : 1u); ++ch)
                use (i + ch, input[ch], output.signal[ch]);
        };
        runs.push_back (std::move (run));
    }
}

// The angle wraps to the range -180 to 180 degrees, and a lagging output reads negative: a ratio
// of -i gives -90.
double phaseDegrees (std::complex<double> ratio)
{
    return std::arg (ratio) * 180.0 / std::numbers::pi;
}

// The lag (samples) at which `output` best matches `input`, refined between
// samples by a parabola through the peak and its neighbours.
double delayByCorrelation (const std::vector<float>& input, const std::vector<float>& output, int longest)
{
    std::vector<double> correlation ((size_t) longest + 1, 0.0);
    const size_t length = input.size();
    for (int lag = 0; lag <= longest; ++lag)
        for (size_t i = 0; i + (size_t) lag < std::min (length, output.size()); ++i)
            correlation[(size_t) lag] += (double) input[i] * output[i + (size_t) lag];
    const auto peak = (int) (std::max_element (correlation.begin(), correlation.end()) - correlation.begin());
    // At either end of the search a neighbour is missing, so the whole lag is returned unrefined.
    // A silent output also ends here: all sums are 0 and the first one wins, giving lag 0.
    if (peak == 0 || peak == longest)
        return peak;
    const double a = correlation[(size_t) peak - 1], b = correlation[(size_t) peak], c = correlation[(size_t) peak + 1];
    const double curvature = a - 2.0 * b + c;
    // The vertex of the parabola: with a = 0.5, b = 1 and c = 0.7 the curvature is -0.8 and the
    // shift 0.5 * -0.2 / -0.8 = 0.125, so a peak at 10 becomes 10.125.
    return curvature < 0.0 ? peak + 0.5 * (a - c) / curvature : peak;
}

// Deterministic white noise at `rms`, the same on every machine.
std::vector<float> noise (int length, double rms)
{
    std::vector<float> x ((size_t) length);
    unsigned long long state = 0x2545f4914f6cdd1dULL;
    for (auto& v : x)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double uniform = (double) (state >> 11) / 9007199254740992.0; // [0, 1)
        // A uniform value of width 1 has a variance of 1/12, so sqrt (12) brings its rms to 1
        // before scaling; an rms of 0.1 peaks near 0.173.
        v = (float) ((uniform - 0.5) * rms * std::sqrt (12.0));
    }
    return x;
}

void addResponseRuns (const MeasurePlan& plan, MeasureResults& results, std::vector<Run>& runs)
{
    const auto frequencies = responseFrequencies (plan);
    for (const int character : plan.characters)
        for (const double level : plan.responseLevels)
        {
            std::vector<TestTone> tones;
            for (const double f : frequencies)
                tones.push_back (planTone (f, level, plan.sampleRate, plan.timing));
            // This group's rows start here. An index stays valid when later groups make the vector
            // grow, where a pointer to a row would not.
            const size_t first = results.response.size();
            for (const auto& tone : tones)
                results.response.push_back ({ .character = character, .level = level, .frequency = tone.frequency });
            const SystemSettings settings { .character = character, .oversampled = plan.oversampled, .hysteresisPercent = plan.hysteresisPercents.front() };
            addToneRuns (runs, settings, tones, [&results, first, tones] (size_t i, const auto& in, const auto& out) {
                // Dividing by the input's own bin cancels the tone's amplitude and starting phase,
                // leaving only what the system did to it.
                const auto ratio = fundamentalOf (out, tones[i]) / fundamentalOf (in, tones[i]);
                results.response[first + i].gainDb = decibels (std::abs (ratio));
                results.response[first + i].phaseDegrees = phaseDegrees (ratio);
            });
        }
}

void addThdRuns (const MeasurePlan& plan, MeasureResults& results, std::vector<Run>& runs)
{
    // The small addition keeps a quotient that rounding left just under a whole number, such as
    // 0.3 / 0.1, from losing the last level. The default range of -40 to 12 in steps of 1 gives 52
    // steps, so 53 levels, the last one alone in its run.
    const int steps = (int) std::floor ((plan.thdHighest - plan.thdLowest) / plan.thdStep + 1e-9);
    for (const int character : plan.characters)
        for (const double hysteresis : plan.hysteresisPercents)
            for (const double frequency : plan.thdFrequencies)
            {
                std::vector<TestTone> tones;
                for (int s = 0; s <= steps; ++s)
                    tones.push_back (planTone (frequency, plan.thdLowest + s * plan.thdStep, plan.sampleRate, plan.timing));
                const size_t first = results.thd.size();
                for (const auto& tone : tones)
                    results.thd.push_back ({ .character = character, .hysteresisPercent = hysteresis, .nominalFrequency = frequency, .frequency = tone.frequency, .level = decibels (tone.amplitude) });
                const SystemSettings settings { .character = character, .oversampled = plan.oversampled, .hysteresisPercent = hysteresis };
                addToneRuns (runs, settings, tones, [&results, first, tones] (size_t i, const auto&, const auto& out) {
                    results.thd[first + i].analysis = analyseTone (spectrumOf (out, tones[i]), tones[i].analysisLength, tones[i].cycles);
                });
            }
}

// Plays the same tone with and without oversampling, whatever plan.oversampled says, so that the
// two can be compared. Each run gets a list of one tone, which leaves the right channel silent.
void addAliasingRuns (const MeasurePlan& plan, MeasureResults& results, std::vector<Run>& runs)
{
    auto timing = plan.timing;
    timing.coprimeCycles = true;
    const auto tone = planTone (plan.aliasFrequency, plan.aliasLevel, plan.sampleRate, timing);
    for (const int character : plan.characters)
        for (const bool oversampled : { true, false })
        {
            const size_t index = results.aliasing.size();
            results.aliasing.push_back ({ .character = character, .oversampled = oversampled, .frequency = tone.frequency, .level = plan.aliasLevel, .binHz = plan.sampleRate / tone.analysisLength });
            const SystemSettings settings { .character = character, .oversampled = oversampled, .hysteresisPercent = plan.hysteresisPercents.front() };
            addToneRuns (runs, settings, { tone }, [&results, index, tone, &plan] (size_t, const auto&, const auto& signal) {
                auto& r = results.aliasing[index];
                const auto out = spectrumOf (signal, tone);
                const double fundamental = std::abs (out[(size_t) tone.cycles]);
                for (const auto& bin : out)
                    r.spectrumDb.push_back (decibels (std::abs (bin) / fundamental));
                r.components = aliasComponents (out, tone.analysisLength, tone.cycles, plan.aliasHighestOrder);
                // A power takes 10 log10 rather than 20, and the floor of 1e-24 keeps the
                // logarithm finite, so the lowest reading is -240 dB.
                r.nonHarmonicDb = 10.0 * std::log10 (std::max (analyseTone (out, tone.analysisLength, tone.cycles).nonHarmonicPower, 1e-24));
                for (const auto& c : r.components)
                    if (r.worst.order == 0 || c.level > r.worst.level)
                        r.worst = c;
            });
        }
}

// The delay from white noise on the left, uncompensated; the gain from a
// 1 kHz tone on the right.
void addLatencyRuns (const MeasurePlan& plan, MeasureResults& results, std::vector<Run>& runs)
{
    const auto tone = planTone (1000.0, plan.responseLevels.front(), plan.sampleRate, plan.timing);
    for (const int character : plan.characters)
    {
        const size_t index = results.latency.size();
        results.latency.push_back ({ .character = character });
        // Compensation is off so that the delay stays in the output, where the correlation can
        // find it.
        const SystemSettings settings { .character = character, .oversampled = plan.oversampled, .hysteresisPercent = plan.hysteresisPercents.front(), .compensateLatency = false };
        // Built without addToneRuns because the channels carry different kinds of signal. Noise
        // has one clear correlation peak, whereas a 1 kHz sine would match again after each
        // period, every 48 samples at 48 kHz.
        Run run { settings, (size_t) tone.totalLength(), [tone]() -> StereoSignal {
                     return { noise (tone.totalLength(), 0.1), renderTone (tone, tone.totalLength()) };
                 },
                  {} };
        run.collect = [&results, index, tone] (const StereoSignal& input, const SystemOutput& output) {
            auto& r = results.latency[index];
            r.reported = output.reportedLatency;
            r.measured = delayByCorrelation (input[0], output.signal[0], 256);
            // The delay shifts the block by whole samples: its cycles still fit.
            r.gainAt1kHzDb = decibels (std::abs (fundamentalOf (output.signal[1], tone)) / std::abs (fundamentalOf (input[1], tone)));
        };
        runs.push_back (std::move (run));
    }
}
} // namespace

std::vector<double> responseFrequencies (const MeasurePlan& plan)
{
    std::vector<double> frequencies;
    const double highest = 0.45 * plan.sampleRate;
    for (int k = 0;; ++k)
    {
        // Each point comes from k itself rather than from the point before, so errors don't build
        // up. responseLowest and responsePointsPerOctave must be above zero, or f never climbs to
        // the end.
        const double f = plan.responseLowest * std::pow (2.0, (double) k / plan.responsePointsPerOctave);
        // The margin drops a point that would nearly coincide with the top frequency, which is
        // added after the loop in any case. At 48 kHz the default points run from 10 Hz through
        // 11.2 and 12.6 up to 20480, then 21600.
        if (f >= highest * 0.999)
            break;
        frequencies.push_back (f);
    }
    frequencies.push_back (highest);
    return frequencies;
}

MeasureResults runMeasurements (const MeasurePlan& plan, const SystemUnderTest& system, int threads,
                                const std::function<void (int done, int total)>& progress)
{
    MeasureResults results;
    std::vector<Run> runs;
    if (plan.response)
        addResponseRuns (plan, results, runs);
    if (plan.thd)
        addThdRuns (plan, results, runs);
    if (plan.aliasing)
        addAliasingRuns (plan, results, runs);
    if (plan.latency)
        addLatencyRuns (plan, results, runs);

    // Longest first, so no thread is left with a long run at the end.
    std::stable_sort (runs.begin(), runs.end(), [] (const Run& a, const Run& b) { return a.length > b.length; });
    for (const auto& run : runs)
        results.audioSeconds += (double) run.length / plan.sampleRate;
    results.runs = (int) runs.size();

    std::atomic<size_t> next { 0 };
    std::atomic<int> done { 0 };
    const auto work = [&] {
        for (size_t i; (i = next.fetch_add (1)) < runs.size();)
        {
            const auto input = runs[i].makeInput();
            runs[i].collect (input, system (runs[i].settings, input, plan.sampleRate));
            // The incremented value belongs to this run alone, but calls to `progress` may overlap
            // or arrive out of order.
            const int finished = ++done;
            if (progress)
                progress (finished, (int) runs.size());
        }
    };
    std::vector<std::thread> helpers;
    // Counting from 1 leaves a share for the calling thread, which works too; with `threads` at 1
    // or below it does everything itself.
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back (work);
    work();
    // The threads use this function's locals by reference, so they must all end before it returns.
    for (auto& h : helpers)
        h.join();
    return results;
}
