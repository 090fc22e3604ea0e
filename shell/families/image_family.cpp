/*
 * Implements the "image" command family over the caller's resource table. "new" builds an image at
 * once from width, height and RGBA bytes. "from_bytes" and "from_path" hand decoding to a
 * background task and settle the page's reply later. "rgba" and "size" look an image up by its
 * resource id. Images are added for the caller's web view and the page it showed when the call
 * arrived, and lookups reach only the caller's own images.
 */
#include "shell/families/image_family.hpp"

#include "shell/families/image_resource.hpp"
#include "shell/families/table_family.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace shell {

namespace {

using bridge::CommandArgs;
using bridge::Json;

// A byte array as pages write one in JSON: a sequence of integers 0 to 255.
base::Result<std::vector<std::uint8_t>> read_byte_array(const CommandArgs& args, std::string_view key) {
    auto value = ORVANE_TRY(args.value(key));
    if (!value.is_array()) {
        return base::Error{
            bridge::invalid_args(key, args.command(), bridge::type_mismatch_reason(value, "a sequence of bytes"))};
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size());
    for (const Json& item : value) {
        if (!item.is_number_integer()) {
            return base::Error{bridge::invalid_args(key, args.command(), bridge::type_mismatch_reason(item, "u8"))};
        }
        // JSON integers may be stored signed or unsigned, so each form is range-checked its own
        // way: -1 and 300 both fail, and 1.0 has already failed as not an integer. Past this check
        // the value is non-negative, so reading it as unsigned is exact.
        const bool in_range = item.is_number_unsigned()
                                  ? item.get<std::uint64_t>() <= 255
                                  : item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() <= 255;
        if (!in_range) {
            return base::Error{
                bridge::invalid_args(key, args.command(), "invalid value: integer `" + item.dump() + "`, expected u8")};
        }
        bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
    }
    return bytes;
}

base::Result<Json> add_image(ResourceRegistry& resources, const std::string& webview, PageNumber page,
                             RgbaImage image) {
    auto id = ORVANE_TRY(resources.add_for_page(webview, page, std::make_shared<ImageResource>(std::move(image))));
    return Json(id);
}

base::Result<std::shared_ptr<ImageResource>> image_of(ResourceRegistry& resources, const bridge::Invocation& call) {
    CommandArgs args(call.command, call.payload);
    auto rid = ORVANE_TRY(args.unsigned_integer("rid"));
    // An id too large for ResourceId cannot name any resource, so it gets the same message as an
    // unknown id.
    if (rid > std::numeric_limits<ResourceId>::max()) {
        return base::Error{"resource id " + std::to_string(rid) + " not found"};
    }
    // The lookup goes by the caller's web view label, so a page cannot reach another web view's
    // images.
    return resources.get<ImageResource>(call.caller.webview_label, static_cast<ResourceId>(rid));
}

base::Result<Json> new_image(ResourceRegistry& resources, const bridge::Invocation& call) {
    CommandArgs args(call.command, call.payload);
    auto width = ORVANE_TRY(args.unsigned_integer("width"));
    auto height = ORVANE_TRY(args.unsigned_integer("height"));
    // The size is checked before the pixels are read. The byte count must then match exactly: a 2
    // x 3 image needs 2 * 3 * 4 = 24 bytes.
    ORVANE_TRY(check_image_size(width, height));
    auto rgba = ORVANE_TRY(read_byte_array(args, "rgba"));
    const std::uint64_t needed = width * height * 4;
    if (rgba.size() != needed) {
        return base::Error{"rgba holds " + std::to_string(rgba.size()) + " bytes, but a " + std::to_string(width) +
                           " x " + std::to_string(height) + " image needs " + std::to_string(needed) +
                           " (width * height * 4)"};
    }
    // The image belongs to the page the web view shows now.
    return add_image(resources, call.caller.webview_label, resources.current_page(call.caller.webview_label),
                     RgbaImage{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(rgba)});
}

// The whole file, or why it cannot be had.
base::Result<std::vector<std::uint8_t>> read_image_file(const std::string& path) {
    auto failed = [&](const std::string& why) { return base::Error{"cannot read image file " + path + ": " + why}; };
    // Judged by the open descriptor, so nothing can swap the file between the
    // check and the read. Without blocking, a fifo cannot hold the open up;
    // a terminal named here must not become ours. A symbolic link is judged
    // by what it leads to, as the path it names could be given directly.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failed(std::strerror(errno));
    // Closer closes the descriptor on every return below, on success or failure.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed(std::strerror(errno));
    // Directories, devices, fifos and sockets are refused here, after open and before any read.
    if (!S_ISREG(info.st_mode)) return failed("not a regular file");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > k_max_image_file_bytes) {
        return failed("the file is " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(k_max_image_file_bytes) + " an image file may have");
    }
    // A file that grows during the read yields only its first size bytes; one that shrinks is cut
    // down to what was read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A read interrupted by a signal is retried instead of failing the whole file.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failed(std::strerror(errno));
        if (got == 0) break;  // the file shrank while it was read
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

// Decoding can take a while; it runs off the main thread.
void decode_in_background(ResourceRegistry& resources, const bridge::Invocation& call, bridge::Reply reply,
                          std::function<base::Result<RgbaImage>()> decode) {
    // A task is copyable; the reply it settles is not.
    auto settle = std::make_shared<bridge::Reply>(std::move(reply));
    // The web view and its current page are captured now, on the calling thread. The task then
    // adds the image for the page that asked, not for whatever page shows when decoding ends.
    auto queued = call.tasks.try_run_in_background([&resources, webview = call.caller.webview_label,
                                                    page = resources.current_page(call.caller.webview_label), settle,
                                                    decode = std::move(decode)] {
        auto image = decode();
        if (!image) return settle->reject(image.error());
        // Kept only if the page that asked still shows.
        auto id = add_image(resources, webview, page, std::move(*image));
        if (!id) return settle->reject(id.error());
        settle->resolve(std::move(*id));
    });
    // If the task cannot be queued, the reply is rejected at once and the decode never runs.
    if (!queued) settle->reject(queued.error());
}

void from_bytes(ResourceRegistry& resources, const bridge::Invocation& call, bridge::Reply reply) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    // Raw bytes in the payload take precedence; only without them is a JSON "bytes" array read.
    // Either way, the bytes sit in a shared vector that the decode task holds by a copyable
    // pointer.
    if (const auto* raw = call.payload.bytes()) {
        *bytes = *raw;
    } else {
        auto read = read_byte_array(CommandArgs(call.command, call.payload), "bytes");
        if (!read) return reply.reject(read.error());
        *bytes = std::move(*read);
    }
    decode_in_background(resources, call, std::move(reply), [bytes] { return decode_image(*bytes); });
}

void from_path(ResourceRegistry& resources, const bridge::Invocation& call, bridge::Reply reply) {
    auto path = CommandArgs(call.command, call.payload).string("path");
    if (!path) return reply.reject(path.error());
    // A relative path would be taken from the program's working directory,
    // which pages cannot know.
    if (!path->starts_with('/')) return reply.reject("image path must be absolute: " + *path);
    decode_in_background(resources, call, std::move(reply), [path = *path]() -> base::Result<RgbaImage> {
        auto bytes = ORVANE_TRY(read_image_file(path));
        auto image = decode_image(bytes);
        // The decode error names the file, so the page can tell which path failed.
        if (!image) return base::Error{"image file " + path + ": " + image.error()};
        return image;
    });
}

}  // namespace

std::unique_ptr<bridge::CommandFamily> make_image_family(ResourceRegistry& resources) {
    TableFamily::Commands commands;
    commands["new"] = answer_with([&resources](const bridge::Invocation& call) { return new_image(resources, call); });
    // Unlike "new", these two take the reply and return before it is settled; the background task
    // settles it later.
    commands["from_bytes"] = [&resources](const bridge::Invocation& call, bridge::Reply reply) {
        from_bytes(resources, call, std::move(reply));
    };
    commands["from_path"] = [&resources](const bridge::Invocation& call, bridge::Reply reply) {
        from_path(resources, call, std::move(reply));
    };
    commands["rgba"] = answer_with([&resources](const bridge::Invocation& call) -> base::Result<Json> {
        auto image = ORVANE_TRY(image_of(resources, call));
        // The pixels go back as the JSON form of the byte vector the image holds.
        return Json(image->image().pixels);
    });
    commands["size"] = answer_with([&resources](const bridge::Invocation& call) -> base::Result<Json> {
        auto image = ORVANE_TRY(image_of(resources, call));
        return Json{{"width", image->image().width}, {"height", image->image().height}};
    });
    return std::make_unique<TableFamily>("image", std::vector<std::string_view>{}, std::move(commands));
}

}  // namespace shell
