/*
 * Builds a fixture's path under PERIMO_FIXTURES without checking that it exists.
 */
#include "tests/behaviour/driver.h"

namespace behaviour {

std::string fixture(const char* name) {
    return std::string(PERIMO_FIXTURES) + "/" + name;
}

}  // namespace behaviour
