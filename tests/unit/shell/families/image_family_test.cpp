// The image family as pages call it: images made from pixels, PNG bytes and
// PNG files, read back, and every way a call can be refused.

#include "shell/families/image_family.hpp"

#include "tests/unit/support/family_call.hpp"
#include "tests/unit/support/png_fixture.hpp"
#include "tests/unit/support/task_runners.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace shell {
namespace {

using bridge::Json;
using test_support::FamilyCaller;
using Bytes = std::vector<std::uint8_t>;

class ImageFamily : public testing::Test {
protected:
    // The family is built from `resources` and the caller from `*family`, so these members must
    // stay declared in this order. `dir` is set in the body because it needs the name of the
    // running test.
    ImageFamily() : family(make_image_family(resources)), caller(*family) {
        // The process id and the test name give each test, and each test process run alongside it,
        // its own directory. No run then reads or deletes another run's files.
        dir = std::filesystem::temp_directory_path() / ("image-family-" + std::to_string(getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    // Removes the directory and everything a test left in it, fifos and links included, so the
    // next test starts empty.
    ~ImageFamily() override { std::filesystem::remove_all(dir); }

    // Writes the bytes as given and answers the absolute path, which is the form `from_path`
    // insists on.
    std::string write_file(const std::string& name, const Bytes& bytes) {
        const auto path = dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // The rid of a successful call, or a test failure.
    std::uint64_t made(const test_support::Answer& answer) {
        EXPECT_TRUE(answer.ok()) << answer.error();
        // A successful `new`, `from_bytes` or `from_path` answers the bare rid as an unsigned JSON
        // number, not an object holding one.
        EXPECT_TRUE(answer.outcome.value.is_number_unsigned()) << answer.outcome.value.dump();
        // On failure it answers 0 after recording the failure. The test keeps running, and any
        // later call made with 0 fails with its own message.
        return answer.outcome.value.is_number_unsigned() ? answer.outcome.value.get<std::uint64_t>() : 0;
    }

    ResourceRegistry resources;
    std::unique_ptr<bridge::CommandFamily> family;
    FamilyCaller caller;
    std::filesystem::path dir;
};

TEST_F(ImageFamily, NewImageRoundTripsItsPixelsAndSize) {
    // 3 x 2 pixels, every byte different, the extremes among them.
    const Json pixels =
        Json::array({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 250, 251, 252, 253, 254, 255});
    // 3 wide by 2 high by 4 bytes a pixel needs 24 entries, exactly what the array holds.
    const auto rid = made(caller.call("new", {{"rgba", pixels}, {"width", 3}, {"height", 2}}));

    auto back = caller.call("rgba", {{"rid", rid}});
    ASSERT_TRUE(back.ok()) << back.error();
    // The pixels come back as a JSON array of numbers, in the order given.
    EXPECT_EQ(back.outcome.value, pixels);
    auto size = caller.call("size", {{"rid", rid}});
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size.outcome.value, Json({{"width", 3}, {"height", 2}}));
}

TEST_F(ImageFamily, NewRefusesPixelsThatDoNotFitTheSize) {
    struct Case {
        Json args;
        std::string error;
    };
    const Json four = Json::array({1, 2, 3, 4});
    // Pixel counts are checked against width * height * 4 in both directions, too few and too
    // many. In the size case, 100000 * 100000 is 10^10 pixels, far past the total limit the
    // message states.
    const std::vector<Case> cases = {
        {{{"rgba", Json::array({1, 2, 3})}, {"width", 1}, {"height", 1}},
         "rgba holds 3 bytes, but a 1 x 1 image needs 4 (width * height * 4)"},
        {{{"rgba", four}, {"width", 2}, {"height", 1}},
         "rgba holds 4 bytes, but a 2 x 1 image needs 8 (width * height * 4)"},
        {{{"rgba", Json::array({1, 2, 3, 4, 5})}, {"width", 1}, {"height", 1}},
         "rgba holds 5 bytes, but a 1 x 1 image needs 4 (width * height * 4)"},
        {{{"rgba", Json::array()}, {"width", 0}, {"height", 0}}, "an image must be at least 1 x 1 pixels"},
        // Refused on the size alone, before any pixel is read.
        {{{"rgba", Json::array()}, {"width", 100000}, {"height", 100000}},
         "an image of 100000 x 100000 pixels is too large: at most 16384 a side and 16777216 pixels in all"},
        {{{"rgba", four}, {"width", 1}, {"height", -1}},
         "invalid args `height` for command `new`: invalid value: integer `-1`, expected u64"},
        {{{"rgba", four}, {"width", "1"}, {"height", 1}},
         "invalid args `width` for command `new`: invalid type: string \"1\", expected u64"},
        {{{"rgba", four}, {"height", 1}},
         "invalid args `width` for command `new`: command new missing required key width"},
        {{{"width", 1}, {"height", 1}}, "invalid args `rgba` for command `new`: command new missing required key rgba"},
        {{{"rgba", "AQIDBA=="}, {"width", 1}, {"height", 1}},
         "invalid args `rgba` for command `new`: invalid type: string \"AQIDBA==\", expected a sequence of bytes"},
        {{{"rgba", {{"0", 1}}}, {"width", 1}, {"height", 1}},
         "invalid args `rgba` for command `new`: invalid type: map, expected a sequence of bytes"},
        {{{"rgba", Json::array({1, 2, 256, 4})}, {"width", 1}, {"height", 1}},
         "invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8"},
        {{{"rgba", Json::array({1, -2, 3, 4})}, {"width", 1}, {"height", 1}},
         "invalid args `rgba` for command `new`: invalid value: integer `-2`, expected u8"},
        {{{"rgba", Json::array({1, 2.5, 3, 4})}, {"width", 1}, {"height", 1}},
         "invalid args `rgba` for command `new`: invalid type: floating point `2.5`, expected u8"},
        {{{"rgba", Json::array({1, "2", 3, 4})}, {"width", 1}, {"height", 1}},
         "invalid args `rgba` for command `new`: invalid type: string \"2\", expected u8"},
    };
    // Each refusal is compared as a whole string, so any change in the wording of a message breaks
    // this test.
    for (const auto& c : cases) EXPECT_EQ(caller.call("new", c.args).error(), c.error) << c.args.dump();
    // A raw bytes payload carries no keys, so `new` is refused on `width`, the key it reports.
    EXPECT_EQ(
        caller.call_bytes("new", {1, 2, 3, 4}).error(),
        "invalid args `width` for command `new`: command new expected a value for key width but the IPC call used "
        "a bytes payload");
    // None of the refusals above, whether on size or on argument parsing, may leave an image in
    // the main table.
    EXPECT_EQ(resources.size("main"), 0u) << "a refused call made an image";
}

TEST_F(ImageFamily, FromBytesTakesAnArrayOrTheRawPayload) {
    // A 2 x 3 image whose every pixel is 9, 8, 7, 6, as the checks below expect.
    const Bytes png = test_support::solid_png(2, 3, 9, 8, 7, 6);
    const auto from_array = made(caller.call("from_bytes", {{"bytes", png}}));
    // The same PNG bytes: once as a JSON array under `bytes`, once as the raw payload with no keys
    // at all.
    const auto from_raw = made(caller.call_bytes("from_bytes", png));
    // Each successful call registers an image of its own, so the same input still gives two
    // different rids.
    EXPECT_NE(from_array, from_raw);
    for (auto rid : {from_array, from_raw}) {
        EXPECT_EQ(caller.call("size", {{"rid", rid}}).outcome.value, Json({{"width", 2}, {"height", 3}}));
        Json expected = Json::array();
        // 2 x 3 = 6 pixels of the same four bytes, 24 entries in all.
        for (int i = 0; i < 6; ++i) {
            for (int v : {9, 8, 7, 6}) expected.push_back(v);
        }
        EXPECT_EQ(caller.call("rgba", {{"rid", rid}}).outcome.value, expected);
    }
}

TEST_F(ImageFamily, FromBytesRefusesWhatIsNotAPng) {
    Bytes truncated = test_support::solid_png(4, 4, 1, 1, 1, 1);
    // Dropping the last 20 bytes keeps a valid start, so decoding fails partway through the data,
    // not on the first bytes.
    truncated.resize(truncated.size() - 20);
    // Data recognised as another format is refused by that format's name, not with the general
    // not-a-PNG message.
    EXPECT_EQ(caller.call_bytes("from_bytes", {0xFF, 0xD8, 0xFF, 0xDB}).error(),
              "JPEG images are not supported; only PNG is");
    // Empty data has its own message, distinct from the one for data that is not a PNG.
    EXPECT_EQ(caller.call_bytes("from_bytes", {}).error(), "the image data is empty");
    EXPECT_EQ(caller.call_bytes("from_bytes", truncated).error(),
              "the PNG image is damaged: the data ends early: the file is truncated");
    // A JSON array that parses as bytes but is not a PNG reaches the decoder and is refused there.
    EXPECT_EQ(caller.call("from_bytes", {{"bytes", Json::array({1, 2, 3})}}).error(), "the data is not a PNG image");
    EXPECT_EQ(caller.call("from_bytes", Json::object()).error(),
              "invalid args `bytes` for command `from_bytes`: command from_bytes missing required key bytes");
    // 300 does not fit a byte, so argument parsing refuses it before anything is decoded.
    EXPECT_EQ(caller.call("from_bytes", {{"bytes", Json::array({1, 300})}}).error(),
              "invalid args `bytes` for command `from_bytes`: invalid value: integer `300`, expected u8");
    EXPECT_EQ(resources.size("main"), 0u);
}

TEST_F(ImageFamily, FromPathReadsAPngFile) {
    // A 1 x 2 image; both pixels are 200, 100, 50, 25, so `rgba` answers those four bytes twice.
    const auto path = write_file("pixel.png", test_support::solid_png(1, 2, 200, 100, 50, 25));
    const auto rid = made(caller.call("from_path", {{"path", path}}));
    EXPECT_EQ(caller.call("size", {{"rid", rid}}).outcome.value, Json({{"width", 1}, {"height", 2}}));
    EXPECT_EQ(caller.call("rgba", {{"rid", rid}}).outcome.value, Json::array({200, 100, 50, 25, 200, 100, 50, 25}));
}

TEST_F(ImageFamily, FromPathRefusesFilesItCannotUse) {
    const auto text = write_file("notes.png", {'h', 'i'});
    const auto empty = write_file("empty.png", {});
    // `huge` and `at_limit` are made by resizing empty files, so they hold only zeros. `missing`
    // is never created.
    const auto huge = (dir / "huge.png").string();
    { std::ofstream out(huge, std::ios::binary); }
    // Sparse: one byte over the limit without writing 64 MiB.
    std::filesystem::resize_file(huge, k_max_image_file_bytes + 1);
    const auto at_limit = (dir / "at_limit.png").string();
    { std::ofstream out(at_limit, std::ios::binary); }
    // The size limit is inclusive. By the messages below, 67108865 bytes is refused before
    // reading, while 67108864 bytes is read and then rejected by the decoder.
    std::filesystem::resize_file(at_limit, k_max_image_file_bytes);
    const auto missing = (dir / "missing.png").string();

    struct Case {
        Json args;
        std::string error;
    };
    // Errors from opening or sizing a file begin "cannot read image file", and errors from
    // decoding what was read begin "image file", so each message shows which stage refused.
    const std::vector<Case> cases = {
        {{{"path", missing}}, "cannot read image file " + missing + ": No such file or directory"},
        {{{"path", dir.string()}}, "cannot read image file " + dir.string() + ": not a regular file"},
        {{{"path", huge}},
         "cannot read image file " + huge +
             ": the file is 67108865 bytes, more than the 67108864 an image file may have"},
        // At the limit the file is read, and then found not to be an image.
        {{{"path", at_limit}}, "image file " + at_limit + ": the data is not a PNG image"},
        {{{"path", text}}, "image file " + text + ": the data is not a PNG image"},
        {{{"path", empty}}, "image file " + empty + ": the image data is empty"},
        {{{"path", "pixel.png"}}, "image path must be absolute: pixel.png"},
        {{{"path", 7}}, "invalid args `path` for command `from_path`: invalid type: integer `7`, expected a string"},
        {Json::object(), "invalid args `path` for command `from_path`: command from_path missing required key path"},
    };
    // The dumped arguments name the failing case.
    for (const auto& c : cases) EXPECT_EQ(caller.call("from_path", c.args).error(), c.error) << c.args.dump();
    // Neither a refused file nor a refused argument registers anything.
    EXPECT_EQ(resources.size("main"), 0u);
}

// Only a regular file is read, judged by what was opened: nothing else may
// block the worker (a fifo with no writer), stream without end (a device) or
// be read through a link that leads to one.
TEST_F(ImageFamily, FromPathReadsRegularFilesOnly) {
    // A 2 x 1 image; each case with an empty error must decode to this size.
    const auto png = write_file("pixel.png", test_support::solid_png(2, 1, 9, 8, 7, 6));
    const auto fifo = (dir / "pipe.png").string();
    // The fifo has to exist for its cases to mean anything; without it they would only test a
    // missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto to_png = dir / "link.png";
    std::filesystem::create_symlink(png, to_png);
    const auto to_device = dir / "zero.png";
    // Following this link reaches a device that never ends, so the regular-file check must apply
    // to the link's target.
    std::filesystem::create_symlink("/dev/zero", to_device);
    const auto to_fifo = dir / "link-to-pipe.png";
    std::filesystem::create_symlink(fifo, to_fifo);
    const auto dangling = dir / "dangling.png";
    // The link's target is never created, so opening through it fails as a missing file.
    std::filesystem::create_symlink(dir / "nowhere.png", dangling);

    struct Case {
        std::string path;
        std::string error;  // empty: read, a 2 x 1 image
    };
    const std::vector<Case> cases = {
        {png, ""},
        {to_png.string(), ""},  // a link is judged by what it leads to
        {fifo, "cannot read image file " + fifo + ": not a regular file"},
        {to_fifo.string(), "cannot read image file " + to_fifo.string() + ": not a regular file"},
        {"/dev/zero", "cannot read image file /dev/zero: not a regular file"},
        {to_device.string(), "cannot read image file " + to_device.string() + ": not a regular file"},
        {"/dev/null", "cannot read image file /dev/null: not a regular file"},
        {dir.string(), "cannot read image file " + dir.string() + ": not a regular file"},
        {dangling.string(), "cannot read image file " + dangling.string() + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = caller.call("from_path", {{"path", c.path}});
        // An empty error means success: the answer's rid must name a 2 x 1 image.
        if (c.error.empty()) {
            EXPECT_EQ(caller.call("size", {{"rid", made(answer)}}).outcome.value, Json({{"width", 2}, {"height", 1}}));
        } else {
            EXPECT_EQ(answer.error(), c.error);
        }
    }
    // Only the plain file and the link to it produce images, so the table holds two.
    EXPECT_EQ(resources.size("main"), 2u);
}

TEST_F(ImageFamily, FromPathRefusesAnUnreadableFile) {
    // Root ignores mode bits, so the open would succeed and the refusal could not be observed.
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    const auto path = write_file("locked.png", test_support::solid_png(1, 1, 0, 0, 0, 0));
    // `perms::none` clears every permission bit for owner, group and others.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_EQ(caller.call("from_path", {{"path", path}}).error(),
              "cannot read image file " + path + ": Permission denied");
}

TEST_F(ImageFamily, DecodingOffTheMainThreadKeepsNothingOfTheCall) {
    const auto path = write_file("later.png", test_support::solid_png(3, 1, 1, 2, 3, 4));
    // `HeldTasks` keeps posted work until `run_all`, so the test can look at the state between
    // posting a task and running it.
    test_support::HeldTasks tasks;
    // The call's payload and caller are gone by the time the task runs.
    auto by_path = caller.start("from_path", bridge::Payload{Json{{"path", path}}}, tasks);
    auto by_bytes = caller.start("from_bytes", bridge::Payload{test_support::solid_png(1, 1, 5, 5, 5, 5)}, tasks);
    // `times` counts answers. Zero shows that both calls were deferred to posted tasks, not
    // answered during `start`.
    EXPECT_EQ(by_path->times, 0);
    EXPECT_EQ(by_bytes->times, 0);
    // Exactly one posted task for each call.
    ASSERT_EQ(tasks.waiting(), 2u);
    tasks.run_all();
    ASSERT_TRUE(by_path->ok()) << by_path->error();
    ASSERT_TRUE(by_bytes->ok()) << by_bytes->error();
    EXPECT_EQ(resources.size("main"), 2u);
    // The deferred answer's value is a rid that later calls accept like any other.
    EXPECT_EQ(caller.call("size", {{"rid", by_path->outcome.value}}).outcome.value,
              Json({{"width", 3}, {"height", 1}}));
}

TEST_F(ImageFamily, AnImageDecodedAfterItsPageWentIsNotKept) {
    test_support::HeldTasks tasks;
    auto late = caller.start("from_bytes", bridge::Payload{test_support::solid_png(1, 1, 5, 5, 5, 5)}, tasks);
    // Emptying the main table between posting and running stands for the page being replaced.
    resources.clear("main");  // the web view committed another page meanwhile
    tasks.run_all();
    // The finished decode is answered with this error, and its image is not added to the fresh
    // table.
    EXPECT_EQ(late->error(), "the page that made this call has gone");
    EXPECT_EQ(resources.size("main"), 0u);
    // The new page's own calls are kept.
    made(caller.call("from_bytes", {{"bytes", test_support::solid_png(1, 1, 5, 5, 5, 5)}}));
    EXPECT_EQ(resources.size("main"), 1u);
}

// A pool that takes no more work: the call hears why, at once.
TEST_F(ImageFamily, ARefusedBackgroundTaskAnswersTheCallWithItsReason) {
    const auto path = write_file("pixel.png", test_support::solid_png(1, 1, 0, 0, 0, 0));
    // Every post to this runner is turned down with the given text.
    test_support::RefusingTasks tasks{"queue full"};
    auto by_path = caller.start("from_path", bridge::Payload{Json{{"path", path}}}, tasks);
    auto by_bytes = caller.start("from_bytes", bridge::Payload{test_support::solid_png(1, 1, 0, 0, 0, 0)}, tasks);
    // Both calls are already answered without anything being run, and the runner's reason is
    // passed on word for word.
    EXPECT_EQ(by_path->error(), "queue full");
    EXPECT_EQ(by_bytes->error(), "queue full");
    EXPECT_EQ(resources.size("main"), 0u);
}

TEST_F(ImageFamily, ReadsRefuseUnknownNumbersAndOtherWebViewsImages) {
    const auto rid = made(caller.call("new", {{"rgba", Json::array({1, 2, 3, 4})}, {"width", 1}, {"height", 1}}));
    // A second caller on the same family, for web view "second". Rids are per web view, so the
    // main table's rid is unknown there.
    FamilyCaller other(*family, {.webview = "second"});
    EXPECT_EQ(other.call("rgba", {{"rid", rid}}).error(), "resource id " + std::to_string(rid) + " not found");
    EXPECT_EQ(caller.call("size", {{"rid", rid + 1}}).error(), "resource id " + std::to_string(rid + 1) + " not found");
    // 4294967297 is 2^32 + 1; the lookup and the message both use the whole value.
    EXPECT_EQ(caller.call("rgba", {{"rid", 4294967297ULL}}).error(), "resource id 4294967297 not found");
    EXPECT_EQ(caller.call("rgba", Json::object()).error(),
              "invalid args `rid` for command `rgba`: command rgba missing required key rid");
    // A rid given as a string is refused during parsing, before any lookup.
    EXPECT_EQ(caller.call("size", {{"rid", "1"}}).error(),
              "invalid args `rid` for command `size`: invalid type: string \"1\", expected u64");
}

}  // namespace
}  // namespace shell
