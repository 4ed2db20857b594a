#version 3.7;
// One frame of the knob film strip: a fluted black bakelite knob with a white
// pointer dot, seen straight on. The animation clock turns it from its
// minimum (0, dot at lower left) through the top (0.5) to its maximum (1,
// dot at lower right) over a 288 degree sweep. The knob's diameter is 0.7 of
// the frame, as the look and feel draws it.
#include "parts.inc"

#declare KnobR = 43.5;
#declare FrameW = 2 * KnobR / 0.7;
#declare Angle = -144 + 288 * clock;   // clockwise from twelve o'clock

FrontCamera(<0, 0, 0>, 1400, FrameW, FrameW)
Lights(<0, 0, 0>)

#declare BaseR = 40;     // fluted body at the skirt
#declare TopR = 31;      // and at the top: the taper shows the flutes
#declare BaseZ = -4;
#declare TopZ = -27;
#declare Flutes = 24;
#declare Cutter = union {
  #for (I, 0, Flutes - 1)
    cone { <0, BaseR + 2.0, BaseZ + 2>, 4.3, <0, TopR + 1.6, TopZ - 3>, 3.3 rotate z * I * 360 / Flutes }
  #end
}

#declare Knob = union {
  // skirt with a rounded upper edge
  cylinder { <0, 0, 0>, <0, 0, -3.2>, KnobR }
  torus { KnobR - 1.6, 1.6 rotate x * 90 translate -z * 3.2 }
  cylinder { <0, 0, -3.2>, <0, 0, -4.8>, KnobR - 1.6 }
  // tapered fluted body
  difference {
    cone { <0, 0, BaseZ>, BaseR, <0, 0, TopZ + 2.5>, TopR + 0.6 }
    object { Cutter }
  }
  // domed top with a rounded edge
  difference {
    union {
      torus { TopR - 2.5, 2.5 rotate x * 90 translate z * (TopZ + 2.5) }
      cylinder { <0, 0, TopZ + 2.5>, <0, 0, TopZ>, TopR - 2.5 }
    }
    object { Cutter }
  }
  intersection {
    sphere { <0, 0, 75>, 75 - TopZ + 2.2 }
    cylinder { <0, 0, TopZ + 1>, <0, 0, TopZ - 2>, TopR - 2.5 }
  }
  material { M_Bakelite }
}

union {
  object { Knob }
  // the white pointer dot, a slightly domed inlay
  intersection {
    sphere { <0, 0, 0>, 3.4 scale <1, 1, 0.35> }
    plane { z, 0 }
    translate <0, 21, TopZ - 1.75>
    material { texture { pigment { rgb <0.93, 0.91, 0.86> }
      finish { ambient 0.02 diffuse 0.85 specular 0.5 roughness 0.01 reflection { 0.04 } } } }
  }
  rotate -z * Angle
}
