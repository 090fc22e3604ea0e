#pragma once

// A window system held in plain data, for the families' tests: the windows,
// web views and monitors a test sets up, and a record of what was asked.

#include "shell/window_system.hpp"

#include <map>
#include <string>
#include <vector>

namespace test_support {

// `Base` is WindowSystem, or an interface built on it (a whole platform).
template <typename Base = shell::WindowSystem>
class FakeWindowSystemOf : public Base {
public:
    std::map<std::string, shell::WindowSnapshot> windows;  // by label
    std::vector<shell::WebViewSnapshot> webview_list;
    std::vector<shell::MonitorInfo> monitor_list;
    std::optional<shell::PhysicalPosition> cursor;
    shell::DisplayServer server = shell::DisplayServer::x11;
    std::vector<std::string> toggled;                          // labels, in order
    std::vector<std::pair<std::string, std::string>> scripts;  // web view label, script

    std::vector<std::string> window_labels() const override {
        std::vector<std::string> labels;
        for (const auto& [label, window] : windows) labels.push_back(label);
        return labels;
    }
    std::optional<shell::WindowSnapshot> window(std::string_view label) const override {
        auto found = windows.find(std::string(label));
        if (found == windows.end()) return std::nullopt;
        return found->second;
    }
    std::vector<shell::WebViewSnapshot> webviews() const override { return webview_list; }
    std::vector<shell::MonitorInfo> monitors() const override { return monitor_list; }
    std::optional<shell::PhysicalPosition> cursor_position() const override { return cursor; }
    shell::DisplayServer display_server() const override { return server; }
    void toggle_maximize(std::string_view label) override {
        toggled.emplace_back(label);
        auto& flags = windows.at(std::string(label)).flags;
        flags.maximized = !flags.maximized;
    }
    void run_page_script(std::string_view webview_label, std::string script) override {
        scripts.emplace_back(std::string(webview_label), std::move(script));
    }
};

using FakeWindowSystem = FakeWindowSystemOf<>;

}  // namespace test_support
