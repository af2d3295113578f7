// The path of a file in tests/fixtures, for every test that reads one.
#pragma once

#include <string>

namespace testing_support {

inline std::string fixture(const char* name) {
    return std::string(PERIMO_FIXTURES) + "/" + name;
}

}  // namespace testing_support
