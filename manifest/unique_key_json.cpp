#include "manifest/unique_key_json.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace manifest {

namespace {

using Json = nlohmann::json;

// Tracks the keys seen in every open object while the reader walks the text.
class DuplicateFinder {
public:
    bool on_event(Json::parse_event_t event, const Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start: open(true); break;
            case Json::parse_event_t::array_start: open(false); break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end: m_frames.pop_back(); break;
            case Json::parse_event_t::key: {
                m_key = parsed.get<std::string>();
                if (!m_frames.back().keys.insert(m_key).second && !m_duplicate) {
                    m_duplicate = "key `" + m_key + "` is given twice";
                    if (m_frames.size() > 1) *m_duplicate += " in `" + path() + "`";
                }
                break;
            }
            case Json::parse_event_t::value: break;
        }
        return true;
    }

    const std::optional<std::string>& duplicate() const { return m_duplicate; }

private:
    // An open object or array, and how its container names it: the key it
    // stands under, or "[]" for an element of an array.
    struct Frame {
        bool is_object;
        std::string name;
        std::set<std::string> keys;
    };

    void open(bool is_object) {
        std::string name;
        if (!m_frames.empty()) name = m_frames.back().is_object ? m_key : "[]";
        m_frames.push_back(Frame{is_object, std::move(name), {}});
    }

    // Where the innermost open object stands, as "outer.inner" or "list[]".
    // Built only for an error, so deep nesting costs no more than its depth.
    std::string path() const {
        std::string text;
        for (std::size_t i = 1; i < m_frames.size(); ++i) {
            if (!text.empty() && m_frames[i].name != "[]") text += '.';
            text += m_frames[i].name;
        }
        return text;
    }

    std::vector<Frame> m_frames;
    std::string m_key;
    std::optional<std::string> m_duplicate;
};

}  // namespace

base::Result<nlohmann::json> parse_json_unique_keys(std::string_view text) {
    DuplicateFinder finder;
    Json value;
    try {
        value = Json::parse(text.begin(), text.end(), [&finder](int, Json::parse_event_t event, Json& parsed) {
            return finder.on_event(event, parsed);
        });
    } catch (const Json::exception& error) {
        // Syntax errors, and numbers too large for a double ("1e400").
        return base::Error{std::string("not valid JSON: ") + error.what()};
    }
    if (finder.duplicate()) return base::Error{*finder.duplicate()};
    return value;
}

}  // namespace manifest
