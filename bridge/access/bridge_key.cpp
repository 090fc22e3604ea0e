#include "bridge/access/bridge_key.hpp"

// getentropy: glibc declares it in both, macOS only in sys/random.h.
#include <sys/random.h>
#include <unistd.h>

#include <stdexcept>

namespace bridge {

std::string generate_bridge_key() {
    unsigned char bytes[32];
    if (getentropy(bytes, sizeof bytes) != 0) throw std::runtime_error("no secure random source for the bridge key");
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    key.reserve(sizeof bytes * 2);
    for (unsigned char b : bytes) {
        key.push_back(digits[b >> 4]);
        key.push_back(digits[b & 0xf]);
    }
    return key;
}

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
