#pragma once

#include "dsp/TransformerConfig.h"

#include <array>
#include <cmath>
#include <string_view>

namespace corvane
{

// What the Hysteresis control (x = 0 ... 1) makes of one character: the
// amount handed to the model and the level trim that keeps the loudness.
struct HysteresisStaging
{
    float amount; // handed to the model
    float trimDb; // on the output gain
};

// Everything that makes one character, from the core's constants to its
// label on the panel. A change of a character's constants starts here.
struct Character
{
    std::string_view choiceName;    // the Character parameter's choice, kept by hosts' automation
    std::string_view selectorLabel; // the editor's letter for it
    std::string_view selectorHint;  // what the letter stands for (the selector's tooltip)
    int selectorPosition;           // left to right on the selector
    TransformerConfig (*config)();  // the core's physical constants
    HysteresisCurve hysteresisCurve; // what the core makes of the amount
    float levelOffsetDb; // output level against the other characters
    HysteresisStaging (*hysteresisStaging) (float x) noexcept;
};

namespace hysteresisStaging
{
inline HysteresisStaging jensen (float x) noexcept
{
    return { x, x > 0.0f ? -1.0f * (2.0f - x) * x : 0.0f };
}

// The Neve core widens fast: ease the amount in and trim harder.
inline HysteresisStaging neve (float x) noexcept
{
    const float y = 0.5f * std::pow (x, 1.5f);
    return { y, x > 0.0f ? y * (-16.666666f * y - 1.6666666f) : 0.0f };
}

inline HysteresisStaging finemet (float x) noexcept
{
    return { x, x > 0.0f ? -1.5f * (2.0f - x) * x : 0.0f };
}
} // namespace hysteresisStaging

// The characters in Character-parameter order: the index is the choice index
// hosts and saved states keep, so entries are only ever added at the end.
// clang-format off
inline constexpr auto characters = std::to_array<Character> ({
    { "Mode 1", "T", "tighter (J-style)", 1, &TransformerConfig::Jensen_JT115KE,
      { 0.55f, { 0.0f, -0.1571f, -0.3104f, -0.4612f, -0.61f, -0.7568f, -0.9014f, -1.0433f, -1.1815f, -1.3153f, -1.4437f } },
      -1.5f, &hysteresisStaging::jensen },
    { "Mode 2", "B", "bloomier (N-style)", 0, &TransformerConfig::Neve_LI1166_Output,
      { 0.16f, { 0.0f, -0.1436f, -0.2922f, -0.4474f, -0.611f, -0.7847f, -0.9694f, -1.1638f, -1.3611f, -1.5487f, -1.7104f } },
      0.0f, &hysteresisStaging::neve },
    { "Mode 3", "C", "cleaner (nanocrystalline)", 2, &TransformerConfig::Finemet_FT3M,
      { 0.7f, { 0.0f, -0.1369f, -0.2773f, -0.421f, -0.567f, -0.7145f, -0.8623f, -1.0092f, -1.1538f, -1.2946f, -1.4307f } },
      -0.15f, &hysteresisStaging::finemet },
});
// clang-format on
inline constexpr int numCharacters = static_cast<int> (characters.size());

// The characters' constants in Character-parameter order.
std::array<TransformerConfig, numCharacters> builtInConfigs();

namespace detail
{
constexpr bool eachSelectorPositionOnce() noexcept
{
    for (int position = 0; position < numCharacters; ++position)
    {
        int holders = 0;
        for (const auto& character : characters)
            holders += character.selectorPosition == position ? 1 : 0;
        if (holders != 1)
            return false;
    }
    return true;
}
} // namespace detail
static_assert (detail::eachSelectorPositionOnce(), "the selector shows every character in a position of its own");

// The entry for a Character index; indices out of range take the nearest end.
inline const Character& characterAt (int index) noexcept
{
    return characters[static_cast<std::size_t> (index < 0 ? 0 : index >= numCharacters ? numCharacters - 1
                                                                                       : index)];
}

} // namespace corvane
