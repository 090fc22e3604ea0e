#include "content/utf8_repair.hpp"

#include <cstddef>

namespace content {

namespace {

constexpr unsigned char k_replacement[] = {0xEF, 0xBF, 0xBD};

// Walks the input once, calling keep(from, to) for each stretch of
// well-formed text and replace() for each maximal ill-formed subpart. A lead
// byte fixes how many continuation bytes follow and the range the first of
// them may take (which rules out overlong forms, surrogates and values above
// U+10FFFF); a byte outside that range ends the subpart and is read again as
// the start of something new. Stops early when replace() returns false.
template <typename Keep, typename Replace>
void walk_utf8(const unsigned char* data, std::size_t size, Keep keep, Replace replace) {
    std::size_t run_start = 0;
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t needed = 0;
        unsigned char lower = 0x80;
        unsigned char upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;
        }

        std::size_t seen = 0;
        while (needed > 0 && seen < needed && i + 1 + seen < size) {
            const unsigned char byte = data[i + 1 + seen];
            if (byte < lower || byte > upper) {
                break;
            }
            lower = 0x80;
            upper = 0xBF;
            ++seen;
        }
        if (needed > 0 && seen == needed) {
            i += 1 + needed;
            continue;
        }
        keep(run_start, i);
        if (!replace()) {
            return;
        }
        i += 1 + seen;
        run_start = i;
    }
    keep(run_start, size);
}

template <typename Output>
Output repaired(const unsigned char* data, std::size_t size) {
    Output out;
    out.reserve(size);
    walk_utf8(
        data, size, [&](std::size_t from, std::size_t to) { out.insert(out.end(), data + from, data + to); },
        [&] {
            out.insert(out.end(), std::begin(k_replacement), std::end(k_replacement));
            return true;
        });
    return out;
}

const unsigned char* as_bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

bool is_valid_utf8(std::span<const std::uint8_t> bytes) {
    bool valid = true;
    walk_utf8(
        bytes.data(), bytes.size(), [](std::size_t, std::size_t) {},
        [&valid] {
            valid = false;
            return false;
        });
    return valid;
}

std::string repaired_utf8(std::string_view bytes) { return repaired<std::string>(as_bytes(bytes), bytes.size()); }

std::vector<std::uint8_t> repaired_utf8(std::span<const std::uint8_t> bytes) {
    return repaired<std::vector<std::uint8_t>>(bytes.data(), bytes.size());
}

}  // namespace content
