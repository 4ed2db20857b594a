/*
 * Starts the render tool through runToolMain, with its output bound to the standard streams.
 */
#include "RenderTool.h"
#include "ToolMain.h"

#include <iostream>

int main (int argc, char** argv)
{
    return runToolMain ("emberline-render", argc, argv, [] (const std::vector<juce::String>& args, bool interactive) {
        return runRenderTool (args, std::cout, std::cerr, interactive);
    });
}
