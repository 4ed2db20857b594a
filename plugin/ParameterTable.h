#pragma once

#include "dsp/Characters.h"

#include <array>
#include <span>
#include <string_view>

// The host parameters, each declared once, in the order hosts list them. The
// parameter layout, the LV2 description's units (cmake/ParameterTable.cmake
// reads the rows below), the editor's knobs and the render tool's options all
// read this table. Plain data without JUCE, so every layer can.
namespace corvane
{
enum class ParameterKind
{
    number, // a float from minimum to maximum in steps of step
    choice, // an index into choices
    toggle  // off or on
};

// The Character parameter's choices are the characters' names, in table order.
inline constexpr auto characterChoices = [] {
    std::array<std::string_view, characters.size()> names {};
    for (std::size_t i = 0; i < characters.size(); ++i)
        names[i] = characters[i].choiceName;
    return names;
}();
inline constexpr std::array<std::string_view, 2> oversamplingChoices { "4x", "Off" };

struct Parameter
{
    std::string_view id;   // kept by hosts' automation and saved states: never change it
    std::string_view name; // what hosts and the panel show
    ParameterKind kind;
    float minimum, maximum, step, defaultValue; // a choice's are indices
    std::string_view unit;                      // shown after the value ("dB", "%"), or none
    bool automatable;                           // false where hosts cannot follow a change (the latency moves)
    std::span<const std::string_view> choices;
    std::string_view option;  // the render tool's option, without its dashes
    std::string_view lv2Unit; // the LV2 unit (units:db, units:pc), or none
};

// One row per parameter, each on one line: the build reads the first and the
// last field of every row.
// clang-format off
inline constexpr auto parameters = std::to_array<Parameter> ({
    { "inputGain",    "Input Gain",   ParameterKind::number, -40.0f, 20.0f,  0.1f, 0.0f, "dB", true,  {},                  "input-gain",   "db" },
    { "outputGain",   "Output Gain",  ParameterKind::number, -40.0f, 20.0f,  0.1f, 0.0f, "dB", true,  {},                  "output-gain",  "db" },
    { "crossover",    "Hysteresis",   ParameterKind::number, 0.0f,   100.0f, 0.1f, 0.0f, "%",  true,  {},                  "hysteresis",   "pc" },
    { "preset",       "Character",    ParameterKind::choice, 0.0f,   static_cast<float> (characters.size() - 1), 1.0f, 0.0f, "", true, characterChoices, "character", "" },
    { "bypass",       "Bypass",       ParameterKind::toggle, 0.0f,   1.0f,   1.0f, 0.0f, "",   true,  {},                  "bypass",       "" },
    { "oversampling", "Oversampling", ParameterKind::choice, 0.0f,   1.0f,   1.0f, 0.0f, "",   false, oversamplingChoices, "oversampling", "" },
});
// clang-format on

namespace detail
{
constexpr bool parametersAreWellFormed() noexcept
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        const auto& p = parameters[i];
        if (p.id.empty() || p.name.empty() || p.option.empty() || ! (p.minimum < p.maximum) || ! (p.step > 0.0f)
            || p.defaultValue < p.minimum || p.defaultValue > p.maximum)
            return false;
        if ((p.kind == ParameterKind::choice) != ! p.choices.empty())
            return false;
        if (p.kind == ParameterKind::choice && p.maximum != static_cast<float> (p.choices.size() - 1))
            return false;
        if (! (p.lv2Unit.empty() || p.lv2Unit == "db" || p.lv2Unit == "pc"))
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (parameters[j].id == p.id || parameters[j].option == p.option)
                return false;
    }
    return true;
}
} // namespace detail
static_assert (detail::parametersAreWellFormed(), "every parameter has an ID, name and option of its own, a range holding its default, "
                                                  "choices exactly when it is a choice, and an LV2 unit the build knows");

// The entry with this ID, or null.
constexpr const Parameter* findParameter (std::string_view id) noexcept
{
    for (const auto& p : parameters)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The entry with this ID; the build fails for an ID the table lacks.
consteval const Parameter& parameter (std::string_view id)
{
    for (const auto& p : parameters)
        if (p.id == id)
            return p;
    throw "no parameter with this ID"; // not a constant expression: a compile error
}

} // namespace corvane
