/*
 * Draws the measurement results as PNG plots. The public functions share one course: pick the
 * matching points from the results, derive the axes, make a PlotCanvas, draw the curves with pens
 * while gathering the legend, then draw the legend and write the file. Points are matched to the
 * plan's levels, frequencies and Hysteresis settings with ==, so the results must carry exactly
 * the plan's numbers. The functions change neither the plan nor the results, and hand on the
 * outcome of writePng.
 */
#include "MeasurePlots.h"

#include "MeasureReports.h"
#include "PlotCanvas.h"

#include <algorithm>
#include <cmath>

namespace
{
using Dash = PlotCanvas::Dash;

// Indexed by character number, 0 to 2; a further character needs a colour here as well.
const juce::Colour characterColours[] { juce::Colour (0xffc7734b), juce::Colour (0xff62a8d8), juce::Colour (0xff9cc46b) };
constexpr Dash dashes[] { Dash::solid, Dash::dashed, Dash::dotted };
// H2 to H9, each its own hue on the dark background.
const juce::Colour harmonicColours[] { juce::Colour (0xfff2a65a), juce::Colour (0xff62a8d8), juce::Colour (0xffe3c567), juce::Colour (0xff9cc46b),
                                       juce::Colour (0xffd98cb3), juce::Colour (0xff7fd1c7), juce::Colour (0xffc7734b), juce::Colour (0xffb39ddb) };

// The dashes repeat after three, so with four levels the fourth is drawn solid like the first, and
// just the legend order tells them apart.
Dash dashFor (size_t index)
{
    return dashes[index % 3];
}

// A negative number brings its own sign and zero needs none, so the plus is added for positive
// levels alone.
juce::String levelText (double db)
{
    return (db > 0.0 ? "+" : "") + juce::String (db) + " dBFS";
}

// For example 20 gives "20.0 Hz" and 1000 gives "1.00 kHz"; the extra decimal below 100 Hz keeps
// close low frequencies apart.
juce::String hertzText (double hz)
{
    return hz >= 1000.0 ? juce::String (hz / 1000.0, 2) + " kHz" : juce::String (hz, hz < 100.0 ? 1 : 0) + " Hz";
}

// A decibel axis over the values (ignoring non-finite ones), widened to at
// least `minimumSpan` and to whole ticks.
PlotAxis decibelAxis (const juce::String& title, const std::vector<double>& values, double minimumSpan, double floor)
{
    // Starting from infinities in reverse lets the first finite value set both ends, and leaves
    // `lo` infinite when there was none.
    double lo = INFINITY, hi = -INFINITY;
    for (const double v : values)
        if (std::isfinite (v))
        {
            // Only the lower end is held at the floor: with a floor of -160, a value of -200
            // counts as -160, so one extremely low value cannot squeeze the rest of the curve into
            // the top of the plot.
            lo = std::min (lo, std::max (v, floor));
            hi = std::max (hi, v);
        }
    // With nothing finite to show, any range will do as long as it is finite; the widening below
    // then centres it on zero.
    if (! std::isfinite (lo))
        lo = -1.0, hi = 1.0;
    // Keeps a nearly flat curve from filling the height with tiny differences: -1 to 1 with a
    // minimum span of 20 becomes -10 to 10. It also repairs the case where the values all lie
    // below the floor, which leaves `hi` under `lo`.
    if (hi - lo < minimumSpan)
    {
        const double middle = 0.5 * (hi + lo);
        lo = middle - minimumSpan / 2, hi = middle + minimumSpan / 2;
    }
    // Both ends move outwards to multiples of the step: with a step of 5, the range -43 to -8
    // becomes -45 to -5.
    const double step = plotTickStep (hi - lo, 8);
    lo = std::floor (lo / step) * step, hi = std::ceil (hi / step) * step;
    return PlotAxis::linear (title, lo, hi, step, step < 1.0 ? 1 : 0);
}

// Unlike decibelAxis this does not round to ticks, so the plot begins and ends exactly at the
// lowest and highest level of the plan.
PlotAxis levelAxis (const MeasurePlan& plan)
{
    const double span = plan.thdHighest - plan.thdLowest;
    const double step = plotTickStep (span, 8);
    return PlotAxis::linear ("Input level (dBFS, sine peak)", plan.thdLowest, plan.thdHighest, step, step < 1.0 ? 1 : 0);
}

juce::String settingsText (const MeasurePlan& plan)
{
    return juce::String (plan.oversampled ? "4x oversampling" : "oversampling off") + ", " + juce::String (plan.sampleRate / 1000.0, 1) + " kHz";
}
} // namespace

bool writeResponsePlot (const MeasurePlan& plan, const MeasureResults& results, bool phase, const juce::File& file, juce::String& error)
{
    // Sizes the gain axis alone; the phase axis is fixed at -180 to 180 degrees.
    std::vector<double> values;
    for (const auto& p : results.response)
        values.push_back (phase ? p.phaseDegrees : p.gainDb);
    // The right end of the axis comes from the plan's own frequency list, so it does not depend on
    // which points the results hold.
    const auto freqs = responseFrequencies (plan);
    PlotCanvas canvas ((phase ? "Phase" : "Frequency response") + juce::String (", Hysteresis ") + juce::String (plan.hysteresisPercents.front())
                           + " %, " + settingsText (plan),
                       PlotAxis::frequency ("Frequency (Hz)", plan.responseLowest, freqs.back()),
                       phase ? PlotAxis::linear ("Phase (degrees, latency removed)", -180.0, 180.0, 45.0, 0)
                             : decibelAxis ("Gain (dB)", values, 6.0, -60.0));
    std::vector<PlotCanvas::LegendEntry> legend;
    for (const int k : plan.characters)
        for (size_t l = 0; l < plan.responseLevels.size(); ++l)
        {
            const auto colour = characterColours[k];
            // One pen per curve, so that no line joins the end of one curve to the start of the
            // next.
            PlotCanvas::Pen pen (canvas, colour, 2.0f, dashFor (l));
            // A comparison with NaN is false, so the first point of a curve cannot count as a
            // wrap. Later, a step from 175 to -178 degrees differs by 353 and lifts the pen.
            double lastPhase = NAN;
            for (const auto& p : results.response)
                if (p.character == k && p.level == plan.responseLevels[l])
                {
                    // A wrap of the phase is a jump, not a line across the plot.
                    if (phase && std::abs (p.phaseDegrees - lastPhase) > 180.0)
                        pen.lift();
                    lastPhase = p.phaseDegrees;
                    pen.lineTo (p.frequency, phase ? p.phaseDegrees : p.gainDb);
                }
            legend.push_back ({ characterName (k) + ", " + levelText (plan.responseLevels[l]), colour, dashFor (l) });
        }
    canvas.drawLegend (legend, phase ? PlotCanvas::Corner::bottomLeft : PlotCanvas::Corner::bottomRight);
    return canvas.writePng (file, error);
}

bool writeThdPlot (const MeasurePlan& plan, const MeasureResults& results, double frequency, const juce::File& file, juce::String& error)
{
    // The axis covers the chosen frequency for all the characters and settings at once, so the
    // curves share one scale.
    std::vector<double> values;
    for (const auto& p : results.thd)
        if (p.nominalFrequency == frequency)
            values.push_back (decibels (p.analysis.thd));
    PlotCanvas canvas ("THD against level at " + hertzText (frequency) + ", " + settingsText (plan), levelAxis (plan),
                       decibelAxis ("THD (dB relative to the fundamental)", values, 20.0, -160.0));
    std::vector<PlotCanvas::LegendEntry> legend;
    for (const int k : plan.characters)
        for (size_t h = 0; h < plan.hysteresisPercents.size(); ++h)
        {
            {
                PlotCanvas::Pen pen (canvas, characterColours[k], 2.0f, dashFor (h));
                for (const auto& p : results.thd)
                    if (p.character == k && p.hysteresisPercent == plan.hysteresisPercents[h] && p.nominalFrequency == frequency)
                        pen.lineTo (p.level, decibels (p.analysis.thd));
            }
            legend.push_back ({ characterName (k) + ", Hysteresis " + juce::String (plan.hysteresisPercents[h]) + " %", characterColours[k], dashFor (h) });
        }
    canvas.drawLegend (legend, PlotCanvas::Corner::topLeft);
    return canvas.writePng (file, error);
}

bool writeHarmonicsPlot (const MeasurePlan& plan, const MeasureResults& results, int character, double frequency, const juce::File& file,
                         juce::String& error)
{
    // Pointers into results.thd, valid because the results are not changed while the plot is
    // drawn. They keep the order of the results, in which the curve is then joined up.
    std::vector<const ThdPoint*> points;
    std::vector<double> values;
    for (const auto& p : results.thd)
        if (p.character == character && p.hysteresisPercent == plan.hysteresisPercents.front() && p.nominalFrequency == frequency)
        {
            points.push_back (&p);
            for (const double h : p.analysis.harmonics)
                values.push_back (decibels (h));
        }
    PlotCanvas canvas ("Harmonics of " + characterName (character) + " at " + hertzText (frequency) + ", Hysteresis "
                           + juce::String (plan.hysteresisPercents.front()) + " %, " + settingsText (plan),
                       levelAxis (plan), decibelAxis ("Harmonic level (dB relative to the fundamental)", values, 20.0, -180.0));
    std::vector<PlotCanvas::LegendEntry> legend;
    // Index h holds harmonic h + 2, so the loop covers H2 to H9: H2 to H5 are solid, H6 to H9
    // dashed.
    for (size_t h = 0; h < 8; ++h)
    {
        const auto colour = harmonicColours[h];
        // The first point speaks for the whole curve, since whether a harmonic fits below half the
        // rate depends on the frequency and not on the level: at 48 kHz, H5 of a 5 kHz tone would
        // lie at 25 kHz. With no points at all, NaN skips each harmonic and the plot has axes but
        // no curves.
        if (! std::isfinite (points.empty() ? NAN : points.front()->analysis.harmonics[h]))
            continue; // above half the sample rate
        {
            PlotCanvas::Pen pen (canvas, colour, 2.0f, h < 4 ? Dash::solid : Dash::dashed);
            for (const auto* p : points)
                pen.lineTo (p->level, decibels (p->analysis.harmonics[h]));
        }
        legend.push_back ({ "H" + juce::String (h + 2), colour, h < 4 ? Dash::solid : Dash::dashed });
    }
    canvas.drawLegend (legend, PlotCanvas::Corner::topLeft);
    return canvas.writePng (file, error);
}

bool writeAliasingPlot (const MeasurePlan& plan, const MeasureResults& results, int character, const juce::File& file, juce::String& error)
{
    const AliasingResult* modes[2] {}; // off, 4x
    for (const auto& a : results.aliasing)
        if (a.character == character)
            modes[a.oversampled ? 1 : 0] = &a;
    // The plot compares the two modes and reads both below, so one alone is not enough.
    if (modes[0] == nullptr || modes[1] == nullptr)
    {
        error = "no aliasing measurement of " + characterName (character);
        return false;
    }
    // The axis is in kHz while the results are in Hz: a rate of 48000 gives 0 to 24, and the stems
    // divide by 1000 to match.
    PlotCanvas canvas ("Aliasing of " + characterName (character) + ": harmonics of " + hertzText (modes[0]->frequency) + " at "
                           + levelText (modes[0]->level) + " folded below " + hertzText (plan.sampleRate / 2),
                       PlotAxis::linear ("Frequency (kHz)", 0.0, plan.sampleRate / 2000.0, plotTickStep (plan.sampleRate / 2000.0, 10), 0),
                       // Room above the tone for the legend: a folded harmonic may be as loud as the tone.
                       PlotAxis::linear ("Level (dB relative to the tone)", -160.0, 40.0, 20.0, 0));
    // Each folded harmonic as a stem from the floor; both modes fold onto the
    // same frequencies, so the 4x stems stand in front of the wider ones of Off.
    const juce::Colour colours[2] { juce::Colour (0xffc7734b), juce::Colour (0xfff8f2ed) };
    const float widths[2] { 5.0f, 2.0f };
    std::vector<PlotCanvas::LegendEntry> legend;
    // Off comes first and wide, 4x second and narrow; in the other order the wide stems would
    // cover the narrow ones.
    for (int m = 0; m < 2; ++m)
    {
        const auto& a = *modes[m];
        {
            PlotCanvas::Pen pen (canvas, colours[m], widths[m], Dash::solid);
            // Levels under -160 dB are raised to the floor, which leaves a stem of no height
            // instead of one that runs below the plot. The lift keeps the next stem from being
            // joined to this one.
            const auto stem = [&] (double hz, double db) {
                pen.lineTo (hz / 1000.0, -160.0);
                pen.lineTo (hz / 1000.0, std::max (db, -160.0));
                pen.lift();
            };
            // The tone itself, at 0 dB because the levels are relative to it.
            stem (a.frequency, 0.0);
            for (const auto& c : a.components)
                stem (c.bin * a.binHz, decibels (c.level));
        }
        // worst.level is a ratio and still has to be converted, whereas nonHarmonicDb is in
        // decibels already.
        legend.push_back ({ juce::String (m == 0 ? "Oversampling off" : "4x oversampling") + ": worst alias " + juce::String (decibels (a.worst.level), 1)
                                + " dBc, all non-harmonic " + juce::String (a.nonHarmonicDb, 1) + " dBc",
                            colours[m], Dash::solid });
    }
    canvas.drawLegend (legend, PlotCanvas::Corner::topLeft);
    return canvas.writePng (file, error);
}
