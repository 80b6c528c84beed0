#include "platform/core/picture_fit.h"

#include <algorithm>

namespace kit {

PictureRect FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                       bool wholeScale) {
  if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
    return {};
  const long long ww = windowWidth, wh = windowHeight, pw = pictureWidth, ph = pictureHeight;
  long long width = 0, height = 0;
  const long long whole = std::min(ww / pw, wh / ph);
  if (wholeScale && whole >= 1) {
    width = pw * whole;
    height = ph * whole;
  } else if (ww * ph <= wh * pw) {
    // The window is narrower than the picture's aspect: the width fills, the height follows,
    // rounded to the nearest pixel.
    width = ww;
    height = std::max(1LL, (2 * ww * ph + pw) / (2 * pw));
  } else {
    height = wh;
    width = std::max(1LL, (2 * wh * pw + ph) / (2 * ph));
  }
  width = std::min(width, ww);
  height = std::min(height, wh);
  return {static_cast<int>((ww - width) / 2), static_cast<int>((wh - height) / 2),
          static_cast<int>(width), static_cast<int>(height)};
}

int MapToPicture(int position, int start, int span, int pictureSide) {
  if (span <= 0 || pictureSide <= 0) return 0;
  const long long offset = static_cast<long long>(position) - start;
  if (offset < 0) return 0;
  if (offset >= span) return pictureSide - 1;
  // The picture pixel under the centre of the window pixel, as the scaling samples it.
  return static_cast<int>(((2 * offset + 1) * pictureSide) / (2LL * span));
}

}  // namespace kit
