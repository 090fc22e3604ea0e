#include "bridge/access/bridge_key.hpp"

namespace bridge {

bool keys_equal(std::string_view expected, std::string_view received) {
    // Every received byte is compared with some expected byte (cycling
    // through the expected key), and differences are only accumulated, never
    // acted on early. The volatile accumulator keeps the compiler from
    // turning the loop into an early exit.
    volatile unsigned difference = expected.size() == received.size() ? 0u : 1u;
    const std::size_t expected_size = expected.size();
    for (std::size_t i = 0; i < received.size(); ++i) {
        unsigned char want = expected_size == 0 ? 0 : static_cast<unsigned char>(expected[i % expected_size]);
        unsigned char got = static_cast<unsigned char>(received[i]);
        difference = difference | static_cast<unsigned>(want ^ got);
    }
    return difference == 0u;
}

}  // namespace bridge
