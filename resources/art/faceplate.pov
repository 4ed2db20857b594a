#version 3.7;
// The Vintage faceplate: a transformer behind a black two-part front panel.
// Declare Lamp=1 (lit) or Lamp=2 (dark) and Lever=1 (up) or Lever=2 (down)
// to add the bypass switch's pilot lamp and lever; the bare faceplate has
// neither. Every variant uses the same camera, so a part of one rendering
// matches the others pixel for pixel away from the lamp and the lever.
#declare KeySamples = 11;
#declare TopSamples = 7;
#include "parts.inc"
#include "transformer.inc"
#include "bypass.inc"

#ifndef (Lamp)  #declare Lamp = 0;  #end
#ifndef (Lever) #declare Lever = 0; #end

FrontCamera(<0, 0, 0>, 1400, 600, 600)
Lights(<0, 0, 0>)
background { rgb 0 }

// Upper part: the header strip for the word mark, selectors and skin switch.
object { Round_Box(D2P(2, 2), D2P(598, 56.6) + z * 6, 1.8, 0) material { M_Anodised } }

// Lower part: the control panel with the window onto the transformer.
#declare WindowU0 = 30;  #declare WindowV0 = 262;
#declare WindowU1 = 570; #declare WindowV1 = 574;
difference {
  object { Round_Box(D2P(2, 58.6), D2P(598, 598) + z * 6, 1.8, 0) }
  RoundRectPrism(WindowU0, WindowV0, WindowU1, WindowV1, -1, 7, 12)
  material { M_Anodised }
}
// Brushed trim around the window's cut edge.
difference {
  RoundRectPrism(WindowU0 - 3, WindowV0 - 3, WindowU1 + 3, WindowV1 + 3, -1.2, 5.8, 15)
  RoundRectPrism(WindowU0, WindowV0, WindowU1, WindowV1, -2, 8, 12)
  material { M_BrushedSteel }
}

// Chassis behind the panel: the gap between the two parts shows it, and so
// does the window.
plane { -z, -330 material { M_Chassis } }
box { <-400, -400, 6.01>, <400, 300 - 556, 400> material { M_Chassis } }

// Screws: two in the header, six around the control panel.
#declare ScrewAt = array[8][2] {
  {14, 29.3}, {586, 29.3}, {14, 68}, {586, 68}, {14, 246}, {586, 246}, {14, 586}, {586, 586} }
#for (I, 0, 7)
  object { Screw(5.6, I * 37) translate D2P(ScrewAt[I][0], ScrewAt[I][1]) }
#end

// The bypass switch's own plate: always there; lamp and lever only on request.
BypassPlate()
#if (Lamp > 0)  PilotLamp((Lamp = 1)) #end
#if (Lever > 0) BypassLever((Lever = 1)) #end

object { Transformer rotate <-14, -27, 0> scale 1.28 translate D2P(300, 428) + z * 150 }
