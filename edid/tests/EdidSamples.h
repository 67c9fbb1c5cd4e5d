#pragma once

// Two complete base blocks that differ from each other, and from a new decoder, in every
// decoded field (only the interlace flag of the first is the default false).

#include <cstdint>
#include <vector>

namespace edid_test {

std::vector<std::uint8_t> SampleA();
std::vector<std::uint8_t> SampleB();

}  // namespace edid_test
