#pragma once

#include <string>
#include <string_view>

namespace bridge {

// A fresh random key from the system's secure source, as 64 hex digits.
std::string generate_bridge_key();

// Compares the per-process bridge key with the one a request carries. Its
// running time depends only on the received key's length, which the sender
// knows anyway: neither the expected key's length nor the position of the
// first difference shows through timing.
bool keys_equal(std::string_view expected, std::string_view received);

}  // namespace bridge
