// UTF-16 text from the component (window texts, paths it reports) in
// UTF-8 for lxview's output.
#pragma once

#include <string>

namespace lxview {

// Unpaired surrogates become U+FFFD.
std::string Utf8(const std::u16string &text);

}  // namespace lxview
