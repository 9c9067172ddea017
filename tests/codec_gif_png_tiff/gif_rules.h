// The screens of an animation as the GIF format's rules compose them
// (offsets, local tables, transparent index, disposal none, background
// and previous; the screen clear at the start), blended over grey
// 0x808080 where nothing is drawn: what the viewer shows for each frame.
// An independent model for the decoder's and the photo's tests.
#pragma once

#include <vector>

#include "corpus_support.h"
#include "gif_writer.h"

namespace gif_rules {

std::vector<corpus::Rgb> Compose(const pictures::GifAnimation &animation);

// A frame whose index at (x, y) runs through the first `colours` entries,
// so that a wrong row order, offset or table shows.
pictures::GifFrame Pattern(int left, int top, int width, int height, int colours, int disposal,
                           int transparent = -1);

}  // namespace gif_rules
