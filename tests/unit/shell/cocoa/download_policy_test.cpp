/*
 * Checks the download decision for responses: a response counts as a download when it cannot be
 * shown or when its Content-Disposition type is attachment.
 */
#include "shell/cocoa/portable/download_policy.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(IsAttachmentDisposition, ReadsTheDispositionType) {
    // The type is the token before any semicolon, read case-insensitively with spaces and tabs
    // around it ignored; a parameter value, a longer or shorter word, or a quoted type does not
    // count.
    for (const char* value :
         {"attachment", "Attachment", "ATTACHMENT; filename=\"a.pdf\"", " attachment ;filename=a", "\tattachment"}) {
        EXPECT_TRUE(shell::cocoa::is_attachment_disposition(value)) << value;
    }
    for (const char* value : {"", "inline", "inline; filename=attachment", "attachments", "attach", "attachment-x",
                              "form-data; name=attachment", "\"attachment\""}) {
        EXPECT_FALSE(shell::cocoa::is_attachment_disposition(value)) << value;
    }
}

TEST(ResponseIsDownload, CancelsWhatCannotBeShownOrIsAnAttachment) {
    struct Case {
        bool can_show;
        std::optional<std::string_view> disposition;
        bool download;
    };
    for (const Case& c :
         {Case{true, std::nullopt, false}, Case{true, "inline", false}, Case{true, "attachment; filename=a.zip", true},
          Case{false, std::nullopt, true}, Case{false, "inline", true}}) {
        EXPECT_EQ(shell::cocoa::response_is_download(c.can_show, c.disposition), c.download)
            << c.can_show << " " << c.disposition.value_or("(none)");
    }
}

}  // namespace
