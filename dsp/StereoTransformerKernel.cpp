/*
 * Drives one or two transformer models through a block, gathering both channels' field values for
 * each sample so that a single solver call can advance both cores. Channels that cannot keep step
 * are run one after the other through the same loop with a count of 1.
 */
#include "dsp/StereoTransformerKernel.h"

#include <algorithm>

namespace corvane
{

void StereoTransformerKernel::prepare (InstructionSet ceiling) noexcept
{
    chosen = supportedInstructionSet (ceiling);
    // supportedInstructionSet has to come first: the solver lookup requires a set the processor
    // can run.
    solve = lockstepSolverFor (chosen);
}

void StereoTransformerKernel::process (TransformerChannel* const* models, float* const* channels, int numChannels, int n) const noexcept
{
    // A pair shares one slice length and one wet sample count, both read from the first model, so
    // differing modes or block sizes rule out the joint loop.
    if (numChannels == 2 && models[0]->readyToProcess() && models[1]->readyToProcess()
        && models[0]->mode == models[1]->mode && models[0]->maxBlockSize == models[1]->maxBlockSize)
    {
        processTogether (models, channels, 2, n);
        return;
    }
    for (int ch = 0; ch < numChannels; ++ch)
        processTogether (models + ch, channels + ch, 1, n);
}

void StereoTransformerKernel::processTogether (TransformerChannel* const* models, float* const* channels, int count, int n) const noexcept
{
    if (n > 0)
    {
        if (! models[0]->readyToProcess())
        {
            std::fill (channels[0], channels[0] + n, 0.0f); // as processChunk answers
        }
        else
        {
            // With a count of 1 both entries point to the same core.
            LangevinCore* cores[2] = { &models[0]->core, &models[count - 1]->core };
            for (int done = 0; done < n;)
            {
                // A block of 1000 with a maxBlockSize of 512 runs as slices of 512 and 488.
                const int len = std::min (n - done, static_cast<int> (models[0]->maxBlockSize));
                TransformerChannel::WetSlice wet[2] {};
                for (int c = 0; c < count; ++c)
                    wet[c] = models[c]->beginSlice (channels[c] + done, channels[c] + done, len);

                for (int k = 0; k < wet[0].count; ++k)
                {
                    float H[2];
                    double fields[2];
                    for (int c = 0; c < count; ++c)
                        fields[c] = models[c]->beginWetSample (wet[c].samples[k], H[c]);
                    solve (cores, fields, count);
                    // Must follow solve, which commits the new core state; H[c] carries over from
                    // beginWetSample.
                    for (int c = 0; c < count; ++c)
                        wet[c].samples[k] = models[c]->finishWetSample (H[c], wet[c].scopeDecimation);
                }

                for (int c = 0; c < count; ++c)
                    models[c]->endSlice (channels[c] + done, len);
                done += len;
            }
        }
    }
    // Runs even for an empty or silenced block.
    for (int c = 0; c < count; ++c)
        models[c]->finishChunk();
}

} // namespace corvane
