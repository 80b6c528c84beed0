// Where the back buffer's picture goes in a window of another size: scaled to fit with its
// aspect kept, centred, the rest of the window left black. The presentation's blit and the
// pointer's mapping both take the one rectangle this gives, so a click lands on the pixel
// that shows under it.
//
// Smooth scaling takes the largest size that fits; pixel scaling the largest whole multiple
// that fits, so every picture pixel is a square of k×k window pixels. A window smaller than
// the picture leaves no whole multiple: the picture is then shrunk to fit like the smooth
// scaling, since cropping it would hide part of the picture from the player and the pointer.
#pragma once

namespace kit {

struct PictureRect {
  int x = 0, y = 0;  // the picture's top-left corner in the window, in window pixels
  int width = 0, height = 0;
  bool operator==(const PictureRect&) const = default;
};

// The rectangle for a picture of pictureWidth×pictureHeight in a window of
// windowWidth×windowHeight pixels; empty (all 0) when either is empty.
PictureRect FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                       bool wholeScale);

// The picture pixel (along one axis) under the centre of window pixel `position`, as a
// nearest-neighbour scaling from `start` over `span` window pixels samples it, clamped to the
// picture; 0 when either side is empty.
int MapToPicture(int position, int start, int span, int pictureSide);

}  // namespace kit
