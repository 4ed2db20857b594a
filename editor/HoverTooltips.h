#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// JUCE's tooltip window over an editor, kept only while the pointer is over
// the editor: the window watches the pointer on a timer of its own and
// through a mouse listener on the whole desktop for as long as it exists,
// which an editor nobody points at should not pay for.
class HoverTooltips final : private juce::MouseListener, private juce::AsyncUpdater
{
public:
    HoverTooltips (juce::Component& editor, int delayMs);
    ~HoverTooltips() override;

    // The look and feel the tooltips are drawn with; it must outlive this.
    void setLookAndFeel (juce::LookAndFeel* look);

    // The window while the pointer is over the editor, else null.
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    // Moving from one control to the next leaves one and enters the other,
    // so whether the pointer left the editor is looked at afterwards.
    void mouseExit (const juce::MouseEvent&) override;
    void handleAsyncUpdate() override;

    juce::Component& editor;
    const int delayMs;
    juce::LookAndFeel* lookAndFeel = nullptr;
    std::unique_ptr<juce::TooltipWindow> window;
};
