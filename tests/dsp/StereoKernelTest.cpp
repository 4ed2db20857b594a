// What the stereo kernel must keep from processChunk besides the sound: the
// counters, the scope cadence, the non-finite guard, silence for a model
// that is not ready, and no allocation.
#include "dsp/StereoTransformerKernel.h"
#include "tests/dsp/ModelTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <limits>

using corvane::StereoTransformerKernel;
using corvane::TransformerChannel;
using namespace modeltest;

namespace
{
// Two separately prepared models of the same character and mode, with a different sine on each
// side, so mixed-up channels would not go unnoticed. Both run methods work in place: channels
// holds the input before a run and the output after it. The models keep their state, so a second
// run carries on from the first.
struct Pair
{
    std::unique_ptr<TransformerChannel> models[2];
    std::vector<float> channels[2];

    Pair (int character, Oversampling mode, int length)
        : models { makeModel (character, 48000.0f, mode), makeModel (character, 48000.0f, mode) },
          channels { sine (1.5f, 110.0, 48000.0, length), sine (1.2f, 170.0, 48000.0, length) }
    {
    }

    // Through the kernel in host blocks of 512.
    void runKernel (int numChannels = 2)
    {
        // The kernel is made anew for every run while the models persist, so whatever one run
        // hands to the next travels in the models.
        StereoTransformerKernel kernel;
        kernel.prepare();
        TransformerChannel* pair[2] = { models[0].get(), models[1].get() };
        const int total = static_cast<int> (channels[0].size());
        // A length that is not a multiple of 512 ends in a short block: 3000 samples give five
        // blocks of 512 and one of 440.
        for (int pos = 0; pos < total; pos += 512)
        {
            // The loop length comes from channel 0 and both pointers are advanced by it, so the
            // two vectors must be equally long.
            float* x[2] = { channels[0].data() + pos, channels[1].data() + pos };
            kernel.process (pair, x, numChannels, std::min (512, total - pos));
        }
    }

    void runReference()
    {
        for (int ch = 0; ch < 2; ++ch)
            process (*models[ch], channels[ch]);
    }
};
} // namespace

// Runs each of the tests below once per mode, since the 4x and host-rate paths keep the same
// books.
class StereoKernelBookkeeping : public ::testing::TestWithParam<Oversampling>
{
protected:
    Oversampling mode() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P (Modes, StereoKernelBookkeeping, ::testing::Values (fourTimes, off), modeTestName);

TEST_P (StereoKernelBookkeeping, CountsTheSameUnconvergedStepsAndIterations)
{
    Pair fast (1, mode(), 3000), reference (1, mode(), 3000);
    // One iteration never meets the tolerance while the field moves; with
    // more, whether a borderline step converges is a matter of rounding.
    for (auto* p : { &fast, &reference })
        for (auto& model : p->models)
            internals (*model).core.maxIterations = 1;
    fast.runKernel();
    reference.runReference();

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        const auto& f = *fast.models[ch];
        const auto& r = *reference.models[ch];
        // Without this the comparisons below could pass as zero against zero.
        EXPECT_GT (internals (r).unconvergedSteps, 0);
        EXPECT_EQ (internals (f).unconvergedSteps, internals (r).unconvergedSteps);
        EXPECT_EQ (internals (f).unconvergedAtChunkEnd, internals (r).unconvergedAtChunkEnd);
        EXPECT_EQ (internals (f).lastIterations, internals (r).lastIterations);
        EXPECT_EQ (internals (f).lastConverged, internals (r).lastConverged);
        EXPECT_EQ (internals (f).core.iterations, internals (r).core.iterations);
    }
}

TEST_P (StereoKernelBookkeeping, FeedsTheScopeAtTheSameCadence)
{
    // 44 blocks of 512 make 22528 host samples, and 22528 / 32 = 704 scope pairs per channel. The
    // expected count is the same in 4x, so the cadence follows host samples, not model samples.
    Pair fast (0, mode(), 44 * 512), reference (0, mode(), 44 * 512);
    fast.runKernel();
    reference.runReference();
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& f = fast.models[ch]->scope();
        EXPECT_EQ (f.writeIndex.load(), reference.models[ch]->scope().writeIndex.load());
        EXPECT_EQ (f.writeIndex.load(), 44u * 512u / 32u);
        // The count left over towards the next pair must agree too, or a following run would drift
        // out of step.
        EXPECT_EQ (internals (*fast.models[ch]).scopeCounter, internals (*reference.models[ch]).scopeCounter);
        // The same points of the loop, to the model's rounding sensitivity.
        for (size_t i = 0; i < f.writeIndex.load(); ++i)
        {
            EXPECT_NEAR (f.slots[i].h, reference.models[ch]->scope().slots[i].h, 0.05f) << "pair " << i;
            EXPECT_NEAR (f.slots[i].b, reference.models[ch]->scope().slots[i].b, 1e-3f) << "pair " << i;
        }
    }
}

TEST_P (StereoKernelBookkeeping, NonFiniteOutputSilencesOnlyThatChannelsSlice)
{
    // This first run magnetises the cores, so the zero magnetisation checked later has to come
    // from the reset.
    Pair fast (0, mode(), 512), reference (0, mode(), 512);
    fast.runKernel();
    reference.runReference();

    // Both channels get the same 256 samples, less than one block, so the whole buffer is a single
    // slice and the only difference between the sides is the planted coefficient.
    fast.channels[0] = sine (0.9f, 150.0, 48000.0, 256);
    fast.channels[1] = fast.channels[0];
    internals (*fast.models[0]).hpCoeff = std::numeric_limits<float>::quiet_NaN();
    fast.runKernel();

    EXPECT_EQ (fast.channels[0], std::vector<float> (256, 0.0f));
    EXPECT_EQ (internals (*fast.models[0]).nonFiniteResets, 1);
    EXPECT_EQ (internals (*fast.models[0]).core.m, 0.0);
    // NaN never compares equal, not even to itself, so this also shows that the coefficient was
    // restored from its initial value.
    EXPECT_EQ (internals (*fast.models[0]).hpCoeff, internals (*fast.models[0]).initialHpCoeff);
    EXPECT_EQ (internals (*fast.models[1]).nonFiniteResets, 0);
    EXPECT_NE (fast.channels[1], std::vector<float> (256, 0.0f));
}

TEST_P (StereoKernelBookkeeping, ModelThatIsNotReadyGivesSilenceAndLeavesTheOtherAlone)
{
    Pair both (2, mode(), 2048), alone (2, mode(), 2048);
    // Replaces the prepared second model. Running the first model alone then gives the output it
    // must still produce, bit for bit, beside the silent one.
    both.models[1] = std::make_unique<TransformerChannel>(); // never prepared
    both.runKernel();
    alone.runKernel (1);

    EXPECT_EQ (both.channels[1], std::vector<float> (2048, 0.0f));
    EXPECT_EQ (both.channels[0], alone.channels[0]);
}

TEST_P (StereoKernelBookkeeping, ProcessingNeverAllocates)
{
    Pair p (0, mode(), 4096);
    for (auto& model : p.models)
    {
        internals (*model).inputGain.setTarget (4.0f, false); // hot and ramping
        internals (*model).hysteresis.setTarget (1.0f, false);
    }
    // Counting starts after the models and signals exist, but runKernel builds and prepares its
    // kernel inside the counted span, so those steps must not allocate either.
    const testsupport::ScopedAllocationCounter allocations;
    p.runKernel();
    EXPECT_EQ (allocations.count(), 0u);
}

// A model whose 4x buffers could not be had runs at the host rate beside one
// in 4x; each still gets exactly its own path.
TEST (StereoKernel, ModelsInDifferentModesEachRunTheirOwnPath)
{
    Pair mixed (0, fourTimes, 2048), reference (0, fourTimes, 2048);
    for (auto* p : { &mixed, &reference })
    {
        // Only the second model is prepared again, so each pair holds one model in 4x and one at
        // the host rate.
        p->models[1]->prepareToPlay ({ 48000.0f, 512, off });
    }
    mixed.runKernel();
    reference.runReference();
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < 2048; ++i)
            ASSERT_NEAR (mixed.channels[ch][i], reference.channels[ch][i], 1e-4f) << "channel " << ch << " sample " << i;
}
