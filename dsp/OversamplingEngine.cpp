/*
 * Runs audio up to four times the host rate and back through two half-band stages each way, and
 * owns the memory between them. upsample4x leaves its result in bufferA, the caller works on it
 * there, and downsample4x reads it back; bufferB is scratch for both directions. Capacities are
 * set only once both allocations succeed, so maxBlock() is 0 whenever the buffers are missing.
 */
#include "dsp/OversamplingEngine.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace corvane
{
namespace
{
constexpr std::size_t alignment = 32;

// Zero-filled, 32-byte aligned, the size rounded up to a multiple of 32
// bytes; nullptr on failure.
float* allocateBuffer (int32_t floats) noexcept
{
    const std::size_t bytes = static_cast<std::size_t> (floats) * sizeof (float);
    // std::aligned_alloc wants a size that is a multiple of the alignment: 2 floats, 8 bytes,
    // become 32.
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    auto* buffer = static_cast<float*> (std::aligned_alloc (alignment, rounded));
    if (buffer != nullptr)
        std::memset (buffer, 0, rounded);
    return buffer;
}
} // namespace

OversamplingEngine::~OversamplingEngine()
{
    releaseBuffers();
}

// Ownership moves with the pointers, and the source keeps null buffers and zero capacities, so its
// destructor frees nothing. The filters are copied with their state.
OversamplingEngine::OversamplingEngine (OversamplingEngine&& other) noexcept
    : factor (other.factor), baseRate (other.baseRate), oversampledRate (other.oversampledRate),
      up1 (other.up1), up2 (other.up2), down1 (other.down1), down2 (other.down2),
      bufferA (std::exchange (other.bufferA, nullptr)), capacityA (std::exchange (other.capacityA, 0)),
      bufferB (std::exchange (other.bufferB, nullptr)), capacityB (std::exchange (other.capacityB, 0))
{
}

OversamplingEngine& OversamplingEngine::operator= (OversamplingEngine&& other) noexcept
{
    // Without this test a self-move would free the very buffers it is about to keep.
    if (this != &other)
    {
        releaseBuffers();
        factor = other.factor;
        baseRate = other.baseRate;
        oversampledRate = other.oversampledRate;
        up1 = other.up1;
        up2 = other.up2;
        down1 = other.down1;
        down2 = other.down2;
        bufferA = std::exchange (other.bufferA, nullptr);
        capacityA = std::exchange (other.capacityA, 0);
        bufferB = std::exchange (other.bufferB, nullptr);
        capacityB = std::exchange (other.capacityB, 0);
    }
    return *this;
}

void OversamplingEngine::releaseBuffers() noexcept
{
    std::free (bufferA);
    std::free (bufferB);
    bufferA = bufferB = nullptr;
    capacityA = capacityB = 0;
}

bool OversamplingEngine::prepare (float hostRate, int maxBlock) noexcept
{
    factor = 4;
    baseRate = hostRate;
    oversampledRate = 4.0f * hostRate;
    up1.reset();
    up2.reset();
    down1.reset();
    down2.reset();
    // The old buffers go first, so a failure below cannot leave buffers of the previous size in
    // use.
    releaseBuffers();

    const int32_t block = maxBlock < 1 ? 1 : maxBlock;
    // Keeps factor * block within int32_t: the largest block accepted is 536870911.
    if (block > std::numeric_limits<int32_t>::max() / factor)
        return false;

    bufferA = allocateBuffer (factor * block);
    bufferB = allocateBuffer (2 * block);
    // If just one allocation succeeded, releaseBuffers frees it; freeing the null one does
    // nothing.
    if (! hasBuffers())
    {
        releaseBuffers();
        return false;
    }
    capacityA = factor * block;
    capacityB = 2 * block;
    return true;
}

void OversamplingEngine::reset() noexcept
{
    up1.reset();
    up2.reset();
    down1.reset();
    down2.reset();
    if (bufferA != nullptr)
        std::memset (bufferA, 0, static_cast<std::size_t> (capacityA) * sizeof (float));
    if (bufferB != nullptr)
        std::memset (bufferB, 0, static_cast<std::size_t> (capacityB) * sizeof (float));
}

void OversamplingEngine::upsample4x (const float* in, int n) noexcept
{
    if (n > maxBlock())
        return;
    up1.interpolate (in, bufferB, n);
    // The second stage takes 2n samples because the first has doubled the rate: 512 host samples
    // become 1024 in bufferB and 2048 in bufferA.
    up2.interpolate (bufferB, bufferA, 2 * n);
}

void OversamplingEngine::downsample4x (float* out, int n) noexcept
{
    if (n > maxBlock())
    {
        std::memset (out, 0, static_cast<std::size_t> (n) * sizeof (float));
        return;
    }
    // Counts here are output samples: 4n are read to give 2n, then 2n to give n.
    down1.decimate (bufferA, bufferB, 2 * n);
    down2.decimate (bufferB, out, n);
}

} // namespace corvane
