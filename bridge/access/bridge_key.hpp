#pragma once

#include <string_view>

namespace bridge {

// Compares the per-process bridge key with the one a request carries. Its
// running time depends only on the received key's length, which the sender
// knows anyway: neither the expected key's length nor the position of the
// first difference shows through timing.
bool keys_equal(std::string_view expected, std::string_view received);

}  // namespace bridge
