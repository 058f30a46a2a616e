// Small text helpers the tool's modules share.
#pragma once

#include <cctype>
#include <string>

namespace gltool {

// s in upper case (ASCII letters only: driver names, extensions, options).
inline std::string upper(std::string s)
{
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace gltool
