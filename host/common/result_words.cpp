/*
 * Turns a result code into fixed English text through a single switch that keeps no state.
 */
#include "result_words.h"

#include "lxviewer/lxviewer.h"

namespace lxhost {

// LX_OK has words of its own, so an empty string means a code not listed here, not success.
std::string ResultWords(uint32_t code) {
  switch (code) {
    case LX_OK: return "no failure";
    case LX_E_NOTHING: return "nothing to act on (no view, no picture, or an extension the viewer does not read)";
    case LX_E_CANNOT_OPEN: return "the file cannot be opened";
    case LX_E_UNSUPPORTED: return "not a picture the viewer can read";
    case LX_E_ALLOC: return "out of memory for the viewer's objects";
    case LX_E_NO_VIEW: return "no view to show it in";
    case LX_E_NO_CODEC: return "the decoder for this format is missing, or it refused the file";
    case LX_E_KIND: return "a kind of picture the viewer does not show";
    case LX_E_BUSY: return "the viewer is busy (a picture is still loading)";
    // Both codes share one text, while LX_E_ALLOC keeps its own because it concerns the viewer's
    // objects.
    case LX_E_MEMORY:
    case LX_E_OUTOFMEMORY: return "too large for the free memory";
    case LX_E_FAIL: return "the file is damaged or cut short";
    default: return std::string();
  }
}

}  // namespace lxhost
