// The PNG decoder behind the image family, on any bytes a page can send: an
// image within the size limits with exactly width * height RGBA pixels, or a
// reason.

#include "fuzz_check.hpp"
#include "shell/image_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = shell::decode_image(fuzz::as_bytes(data, size));
    if (!image) {
        FUZZ_REQUIRE(!image.error().empty());
        return 0;
    }
    FUZZ_REQUIRE(image->width > 0 && image->height > 0);
    FUZZ_REQUIRE(shell::check_image_size(image->width, image->height).ok());
    FUZZ_REQUIRE(image->pixels.size() == std::uint64_t{image->width} * image->height * 4);
    return 0;
}
