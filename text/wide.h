// UTF-8 (the layer's strings) against UTF-16 (the wide Win32 API). Invalid sequences either way
// become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace text {

std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

}  // namespace text
