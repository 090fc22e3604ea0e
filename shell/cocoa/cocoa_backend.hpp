#pragma once

// Pieces of the macOS backend shared between its files. Only the backend
// includes AppKit and WebKit headers; its files are Objective-C++ with ARC.

#include "base/result.hpp"
#include "shell/platform.hpp"

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <functional>
#include <string>
#include <string_view>

// A window of ours: it keeps the definition it was made from, and a delegate,
// which AppKit itself holds only weakly.
@interface ShellWindow : NSWindow
@property (nonatomic, strong) id<NSWindowDelegate> keptDelegate;
- (void)keepConfig:(const manifest::WindowConfig&)config;
- (const manifest::WindowConfig*)config;
@end

// Told when the effective appearance of a window's content changes: the web
// view passes the change on to its window's delegate.
@protocol ShellAppearanceObserver <NSObject>
- (void)contentAppearanceDidChange;
@end

namespace shell::cocoa {

// Text between the shell's UTF-8 strings and Foundation's. Invalid UTF-8
// becomes an empty string rather than nil, which AppKit would refuse.
inline NSString* ns_string(std::string_view text) {
    NSString* string = [[NSString alloc] initWithBytes:text.data() length:text.size() encoding:NSUTF8StringEncoding];
    return string != nil ? string : @"";
}
inline std::string std_string(NSString* text) {
    const char* bytes = text != nil ? [text UTF8String] : nullptr;
    return bytes != nullptr ? std::string(bytes) : std::string();
}

// A web view for the window's content, configured from the definition.
base::Result<WKWebView*> create_web_view(const manifest::WindowConfig& config, WebViewPlan plan);

// Files dragged from another program onto the web view go to `report`
// instead of the page.
void take_file_drags(WKWebView* web_view, std::function<void(WindowEvent::What)> report);

// A window from its definition, holding `content`; not shown yet. macOS has
// no per-window icon: the Dock shows the bundle's icon, so none is taken.
base::Result<ShellWindow*> create_ns_window(const manifest::WindowConfig& config, NSWindow* parent, NSView* content);

// The definition a window of ours was made from; null for any other window.
const manifest::WindowConfig* window_config_of(NSWindow* window);

// The window of ours with this label among `windows`; nil when there is none.
NSWindow* find_window(NSArray<NSWindow*>* windows, std::string_view label);

// The height of the screen with the menu bar, in points: AppKit's screen
// space counts upwards from its bottom edge. 0 without a screen.
double primary_screen_height();

}  // namespace shell::cocoa
