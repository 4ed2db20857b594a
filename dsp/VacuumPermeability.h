#pragma once

namespace corvane
{

// The permeability of free space (H/m), in double precision for the
// hysteresis solver, and as the single-precision literal the float parts of
// the chain have always used. That literal is one unit in the last place
// above the double rounded to float; the sound depends on it, so it is
// written out rather than derived.
inline constexpr double mu0 = 1.2566370614359173e-6;
inline constexpr float mu0Single = 1.2566371e-06f;

} // namespace corvane
