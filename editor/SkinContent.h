#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/SkinRegistry.h"
#include "images/PixelPicture.h"

#include <memory>

// The editor's design space: a 600 x 600 component that carries every
// control and paints the panel beneath them in the skin it is shown (its
// picture, logo and word mark, the faceplate's bypass patch and light),
// the resize grip and the black cover of a skin change over them. The
// editor tells it what to show; it owns what it draws.
class SkinContent : public juce::Component
{
public:
    SkinContent();
    ~SkinContent() override;

    // The skin to paint, and its look and feel, which draws the resize grip.
    void showSkin (SkinId skin, juce::LookAndFeel& look);
    // The switch whose state the faceplate's bypass patch shows.
    void showBypassOf (const juce::Button& bypassSwitch);
    // Opacity of the black cover over everything after a skin change, 0..1.
    void setCover (float opacity);

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    // While a layer (the feedback card) covers the whole content, the
    // keyboard stays on it: focus beneath moves into it, and Tab, Shift+Tab
    // or a search for a default focus find only the layer's own stops.
    void childrenChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    // Where the Vintage bypass patch lies, whole units around it.
    static juce::Rectangle<int> bypassPatchArea();

private:
    // The panel as painted at one physical pixel scale and skin, made when
    // either changes and then copied: the content's own picture (the Modern
    // gradients, or the Vintage faceplate, each with logo and word mark),
    // the Vintage bypass patch in both states and the Vintage light. No
    // full-size decode is kept, and contents of one scale and skin share it.
    struct PanelArt
    {
        float scale = 0.0f;
        SkinId skin = defaultSkin;
        PixelPicture panel, patchActive, patchBypassed;
        // The light is smooth, so above twice the design size in physical
        // pixels (1200 px on a double-scale display, say) it is kept at half
        // the pixels each way (a quarter of the memory and of the work of
        // making it) and stretched as it is drawn; up to twice it is copied.
        juce::Image light;
        float lightScale = 0.0f; // its pixels per unit
    };

    bool showsFaceplate() const;
    // Takes the panel's art for this scale and the current skin, made here
    // or by another content.
    void prepareArt (float scale);
    PanelArt makeArt (SkinId skinToPaint, float scale);
    void paintModern (juce::Graphics&);
    // What lies over the faceplate's picture (or, without one, a flat fill).
    void paintVintage (juce::Graphics&, bool overFaceplate);
    void paintVintageLight (juce::Graphics&);
    void paintResizeGrip (juce::Graphics&);
    // The visible child that lies over the whole content (the feedback
    // card), or null.
    juce::Component* coveringLayer() const;
    void drawLogo (juce::Graphics&, const juce::Drawable* logo, float opacity) const;

    SkinId skin = defaultSkin;
    juce::LookAndFeel* skinLook = nullptr;
    const juce::Button* bypassSwitch = nullptr;
    float cover = 0.0f;
    std::shared_ptr<const PanelArt> panelArt;
    // The maker's logo, recoloured for each skin; null if it does not decode.
    std::unique_ptr<juce::Drawable> logoModern;
    std::unique_ptr<juce::Drawable> logoVintage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinContent)
};
