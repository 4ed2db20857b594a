/*
 * Formats the measurement results as CSV tables and as a summary, in JSON or in plain lines. Small
 * helpers turn numbers, modes and characters into cells, and settle how a value that was not
 * measured appears: empty in CSV and plain text, null in JSON. The tables walk through the results
 * in their own order, while the summaries go character by character through the plan and look up
 * what belongs to each. Text is returned to the caller; nothing is written to a file here.
 */
#include "MeasureReports.h"

#include "dsp/Characters.h"

#include <cmath>

namespace
{
// A non-finite value becomes an empty cell, so the row keeps its number of columns and a reader of
// the table meets no "nan".
juce::String number (double value, int decimals)
{
    return std::isfinite (value) ? juce::String (value, decimals) : juce::String();
}

juce::String modeName (bool oversampled)
{
    return oversampled ? "4x" : "off";
}

// Cells are joined as they are, without quoting, so a cell that contains a comma counts as more
// than one column.
juce::String row (std::initializer_list<juce::String> cells)
{
    return juce::StringArray (cells.begin(), (int) cells.size()).joinIntoString (",") + "\n";
}

// Fills two columns, number and name, with one string and relies on row() not quoting it. The
// number is the one a user types for --character, so index 0 is shown as 1.
juce::String characterCells (int character)
{
    return juce::String (character + 1) + "," + characterName (character);
}

// The THD at the first Hysteresis setting, frequency and level given; NaN when not measured.
double thdAt (const MeasurePlan& plan, const MeasureResults& results, int character, double frequency, double level)
{
    // The level may differ by less than 1e-6 dB, while frequency and Hysteresis must equal the
    // plan's values exactly. The first match is taken.
    for (const auto& p : results.thd)
        if (p.character == character && p.hysteresisPercent == plan.hysteresisPercents.front() && p.nominalFrequency == frequency && std::abs (p.level - level) < 1e-6)
            return decibels (p.analysis.thd);
    return NAN;
}

// The levels the summary quotes THD at: the lowest, 0 dBFS and the highest.
std::vector<double> summaryLevels (const MeasurePlan& plan)
{
    // 0 dBFS is quoted whether or not the sweep has a point there; without one, thdAt gives NaN
    // and the value is left out or null.
    return { plan.thdLowest, 0.0, plan.thdHighest };
}

struct ResponseShape
{
    double lowCornerHz = NAN; // where the gain first comes within 3 dB of its 1 kHz value
    // NaN stands for "not found", and becomes null in the JSON summary.
    double peakDb = NAN, peakHz = NAN;
};

// Takes two passes, because the low corner is relative to the gain near 1 kHz, which is known only
// after all points were seen.
ResponseShape shapeOf (const MeasureResults& results, int character, double level)
{
    ResponseShape shape;
    std::vector<const ResponsePoint*> points;
    for (const auto& p : results.response)
        if (p.character == character && p.level == level)
            points.push_back (&p);
    if (points.empty())
        return shape;
    const auto* reference = points.front();
    for (const auto* p : points)
    {
        // Nearness is judged by ratio, as on a logarithmic axis: 1900 Hz (0.64) beats 500 Hz
        // (0.69), although it is farther away in Hz.
        if (std::abs (std::log (p->frequency / 1000.0)) < std::abs (std::log (reference->frequency / 1000.0)))
            reference = p;
        // Written as "not less or equal" so that the first point wins against the initial NaN; a
        // plain > would be false for it and leave the peak unset. Of equal gains the earlier one
        // stays.
        if (! (p->gainDb <= shape.peakDb))
            shape = { shape.lowCornerHz, p->gainDb, p->frequency };
    }
    // The first hit is the low corner only if the points come in rising frequency. With 0.2 dB at
    // the reference, it is the first point with at least -2.8 dB. The answer is a measured
    // frequency; nothing is interpolated between points.
    for (const auto* p : points)
        if (p->gainDb >= reference->gainDb - 3.0)
        {
            shape.lowCornerHz = p->frequency;
            break;
        }
    return shape;
}

// JSON has no notation for NaN or infinity, so these become null.
juce::String json (double value, int decimals)
{
    return std::isfinite (value) ? juce::String (value, decimals) : juce::String ("null");
}

juce::String quoted (const juce::String& text)
{
    // Backslashes must be doubled first; done second, this would also double those just put before
    // the quotes.
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}
} // namespace

// The index is not checked, so it must be a valid one into corvane::characters. The length is
// passed with the pointer, so the conversion does not rely on a terminating zero.
juce::String characterName (int character)
{
    const auto name = corvane::characters[(size_t) character].config().name;
    return juce::String (name.data(), name.size());
}

juce::String responseCsv (const MeasurePlan& plan, const MeasureResults& results)
{
    // The header and the cells below must stay in step: characterCells stands for the first two
    // names, and the remaining six cells follow in the same order.
    juce::String text = "character,name,oversampling,hysteresis_percent,level_dBFS,frequency_Hz,gain_dB,phase_deg\n";
    for (const auto& p : results.response)
        text << row ({ characterCells (p.character), modeName (plan.oversampled), number (plan.hysteresisPercents.front(), 1),
                       number (p.level, 1), number (p.frequency, 3), number (p.gainDb, 4), number (p.phaseDegrees, 3) });
    return text;
}

juce::String thdCsv (const MeasurePlan& plan, const MeasureResults& results)
{
    juce::String text = "character,name,oversampling,hysteresis_percent,frequency_Hz,level_dBFS,thd_dB,thd_percent";
    // Names eight columns, H2 to H9; the harmonics of each point must come in that number and
    // order to stand under the right heading.
    for (int h = 2; h <= 9; ++h)
        text << ",h" << h << "_dBc";
    text << "\n";
    for (const auto& p : results.thd)
    {
        // The frequency cell holds p.frequency, not the nominal one that the plots match on. The
        // percent cell is the ratio times 100, so 0.01 reads as 1 %.
        juce::StringArray cells { characterCells (p.character), modeName (plan.oversampled), number (p.hysteresisPercent, 1),
                                  number (p.frequency, 3), number (p.level, 1), number (decibels (p.analysis.thd), 3),
                                  number (100.0 * p.analysis.thd, 6) };
        // Tested before the conversion, so that a harmonic that was not measured gives an empty
        // cell whatever decibels() makes of it.
        for (const double h : p.analysis.harmonics)
            cells.add (std::isfinite (h) ? number (decibels (h), 3) : juce::String());
        text << cells.joinIntoString (",") << "\n";
    }
    return text;
}

juce::String aliasingCsv (const MeasurePlan& plan, const MeasureResults& results)
{
    juce::String text = "character,name,oversampling,tone_Hz,tone_dBFS,harmonic_order,component_Hz,component_dBc\n";
    // One row per component, with the mode taken from the result and not from the plan, since
    // aliasing is measured both ways. A result without components adds no row.
    for (const auto& a : results.aliasing)
        for (const auto& c : a.components)
            text << row ({ characterCells (a.character), modeName (a.oversampled), number (a.frequency, 3), number (a.level, 1),
                           juce::String (c.order), number (c.bin * a.binHz, 3), number (decibels (c.level), 3) });
    juce::ignoreUnused (plan);
    return text;
}

juce::String latencyCsv (const MeasurePlan& plan, const MeasureResults& results)
{
    juce::String text = "character,name,oversampling,reported_latency_samples,measured_delay_samples,gain_1kHz_dB,level_dBFS\n";
    // The reported latency is written as it is, the measured delay with three decimals, so that a
    // fraction of a sample shows. The level column is the first response level, at which the 1 kHz
    // gain was taken.
    for (const auto& l : results.latency)
        text << row ({ characterCells (l.character), modeName (plan.oversampled), juce::String (l.reported), number (l.measured, 3),
                       number (l.gainAt1kHzDb, 4), number (plan.responseLevels.front(), 1) });
    return text;
}

// Builds the JSON by hand. In a character's object, the optional parts each bring their own
// leading comma, so one can be left out without leaving a stray comma behind.
juce::String summaryJson (const MeasurePlan& plan, const MeasureResults& results, const RunCost& cost, const juce::StringArray& files)
{
    juce::String text = "{\n";
    text << "  \"sample_rate_Hz\": " << plan.sampleRate << ",\n  \"oversampling\": " << quoted (modeName (plan.oversampled))
         << ",\n  \"hysteresis_percent\": " << plan.hysteresisPercents.front() << ",\n  \"runs\": " << results.runs
         << ",\n  \"audio_seconds\": " << json (results.audioSeconds, 1) << ",\n  \"wall_seconds\": " << json (cost.wallSeconds, 2)
         << ",\n  \"cpu_seconds\": " << json (cost.cpuSeconds, 2) << ",\n  \"characters\": [";
    for (size_t i = 0; i < plan.characters.size(); ++i)
    {
        const int k = plan.characters[i];
        text << (i > 0 ? "," : "") << "\n    {\n      \"character\": " << (k + 1) << ",\n      \"name\": " << quoted (characterName (k));
        // Expects one latency result per character; a second would repeat the same keys in the
        // object.
        for (const auto& l : results.latency)
            if (l.character == k)
                text << ",\n      \"reported_latency_samples\": " << l.reported << ",\n      \"measured_delay_samples\": " << json (l.measured, 3)
                     << ",\n      \"gain_1kHz_dB\": " << json (l.gainAt1kHzDb, 3);
        if (! results.response.empty())
        {
            const auto shape = shapeOf (results, k, plan.responseLevels.front());
            text << ",\n      \"response\": { \"level_dBFS\": " << plan.responseLevels.front() << ", \"low_3dB_Hz\": " << json (shape.lowCornerHz, 1)
                 << ", \"peak_gain_dB\": " << json (shape.peakDb, 3) << ", \"peak_Hz\": " << json (shape.peakHz, 1) << " }";
        }
        // Leaves the whole section out when no THD was measured, instead of listing nulls for each
        // frequency.
        if (! results.thd.empty())
        {
            text << ",\n      \"thd_dB\": {";
            for (size_t f = 0; f < plan.thdFrequencies.size(); ++f)
            {
                text << (f > 0 ? "," : "") << " \"" << plan.thdFrequencies[f] << " Hz\": {";
                const auto levels = summaryLevels (plan);
                for (size_t l = 0; l < levels.size(); ++l)
                    text << (l > 0 ? "," : "") << " \"" << levels[l] << " dBFS\": "
                         << json (thdAt (plan, results, k, plan.thdFrequencies[f], levels[l]), 2);
                text << " }";
            }
            text << " }";
        }
        // The mode is part of the key, so the two results of a character become "aliasing_off" and
        // "aliasing_4x" and do not collide.
        for (const auto& a : results.aliasing)
            if (a.character == k)
                text << ",\n      \"aliasing_" << modeName (a.oversampled) << "\": { \"worst_dBc\": " << json (decibels (a.worst.level), 2)
                     << ", \"worst_Hz\": " << json (a.worst.bin * a.binHz, 1) << ", \"worst_order\": " << a.worst.order
                     << ", \"non_harmonic_total_dBc\": " << json (a.nonHarmonicDb, 2) << " }";
        text << "\n    }";
    }
    text << "\n  ],\n  \"files\": [";
    for (int i = 0; i < files.size(); ++i)
        text << (i > 0 ? ", " : "") << quoted (files[i]);
    text << "]\n}\n";
    return text;
}

juce::String summaryText (const MeasurePlan& plan, const MeasureResults& results, const RunCost& cost, const juce::StringArray& files)
{
    juce::String text;
    for (const int k : plan.characters)
    {
        text << characterName (k) << ":";
        for (const auto& l : results.latency)
            if (l.character == k)
                text << " gain at 1 kHz " << number (l.gainAt1kHzDb, 2) << " dB, latency " << l.reported << " samples (measured "
                     << number (l.measured, 2) << ")";
        // Quotes the same levels as the JSON summary, through the same lookup, so the two differ
        // in rounding alone: one decimal here, two there.
        for (const double f : plan.thdFrequencies)
        {
            text << "\n  THD at " << f << " Hz:";
            for (const double level : summaryLevels (plan))
                text << " " << number (thdAt (plan, results, k, f, level), 1) << " dB at " << level << " dBFS;";
        }
        for (const auto& a : results.aliasing)
            if (a.character == k)
                text << "\n  aliasing with oversampling " << modeName (a.oversampled) << ": worst " << number (decibels (a.worst.level), 1)
                     << " dBc at " << number (a.worst.bin * a.binHz, 0) << " Hz, all non-harmonic " << number (a.nonHarmonicDb, 1) << " dBc";
        text << "\n";
    }
    // The totals cover the whole run, so they stand once after the characters.
    text << "measured " << results.runs << " runs, " << number (results.audioSeconds, 1) << " s of stereo audio, in "
         << number (cost.wallSeconds, 1) << " s (" << number (cost.cpuSeconds, 1) << " s of processor time)\n";
    for (const auto& f : files)
        text << "wrote " << f << "\n";
    return text;
}
