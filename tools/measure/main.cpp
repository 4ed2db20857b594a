/*
 * Hands the command line to runMeasureTool through runToolMain, supplying the standard streams and
 * runProcessor.
 */
#include "MeasureTool.h"
#include "ProcessorSystem.h"
#include "ToolMain.h"

#include <iostream>

int main (int argc, char** argv)
{
    return runToolMain ("emberline-measure", argc, argv, [] (const std::vector<juce::String>& args, bool interactive) {
        return runMeasureTool (args, std::cout, std::cerr, interactive, runProcessor);
    });
}
