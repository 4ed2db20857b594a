#include "editor/SegmentedSelector.h"

SegmentedSelector::~SegmentedSelector()
{
    attachment.reset();
}

void SegmentedSelector::attachTo (juce::RangedAudioParameter& parameterToUse, juce::StringArray labelsToUse, juce::Array<int> valuesToUse)
{
    setWantsKeyboardFocus (true);
    setTitle ("Character");
    parameter = &parameterToUse;
    labels = std::move (labelsToUse);
    values = std::move (valuesToUse);

    const int n = labels.size();
    if (values.size() != n)
    {
        values.clear();
        for (int i = 0; i < n; ++i)
            values.add (i);
    }

    attachment = std::make_unique<juce::ParameterAttachment> (*parameter,
                                                              [this] (float value)
                                                              {
                                                                  const int v = juce::roundToInt (value);
                                                                  const int found = values.indexOf (v);
                                                                  const int count = labels.size();
                                                                  selectedIndex = juce::jlimit (0, juce::jmax (count, 1) - 1, found >= 0 ? found : v);
                                                                  repaint();
                                                              });
    attachment->sendInitialUpdate();
}
