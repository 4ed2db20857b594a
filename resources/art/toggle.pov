#version 3.7;
// One frame of the toggle film strip: a bronze bat-handle lever on a dark
// rounded plate, seen straight on. The clock is the frame: 0 throws the
// lever to the left, 1 stands it upright, 2 throws it to the right. The
// frame is 2:1 and 1.267 times as wide as the selector track it is drawn on.
#include "parts.inc"

#declare FrameW = 42 * 19 / 15;
#declare FrameH = FrameW / 2;
#declare Throw = (1 - clock) * 40;     // degrees, positive to the left

FrontCamera(<0, 0, 0>, 1400, FrameW, FrameH)
Lights(<0, 0, 0>)

// plate with two fixing screws
object { Round_Box(<-22.2, -7.9, 0>, <22.2, 7.9, -2.2>, 0.9, 0) material { M_DarkPlate } }
#for (S, -1, 1, 2)
  object { Screw(1.75, 40 + S * 25) translate <S * 18.4, 0, -2.2> }
#end

union {
  // threaded bushing and hex nut
  cylinder { <0, 0, -2.2>, <0, 0, -6.5>, 2.2 material { M_SmoothSteel } }
  intersection {
    #for (I, 0, 2) box { <-4.6, -2.7, -4.6>, <4.6, 2.7, -2.2> rotate z * (I * 60 + 30) } #end
    cone { <0, 0, -2.2>, 4.6, <0, 0, -5.2>, 2.4 }
    material { M_SmoothSteel }
  }
  union {
    sphere { <0, 0, -6.5>, 1.9 }
    cone { <0, 0, -6.5>, 1.55, <0, 0, -21>, 2.5 }
    sphere { <0, 0, -22>, 3.3 scale <1, 1, 0.85> }
    rotate y * Throw
    translate z * 0
    material { M_Bronze }
  }
}
