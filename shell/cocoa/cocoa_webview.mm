// The web view of a window: the app scheme, the page scripts, the bridge's
// message handler, the navigation, new-window and download policy, what
// happens when the web content process dies, and files dragged onto it.

#include "shell/app_origin.hpp"
#include "bridge/routing/bridge_message.hpp"
#include "shell/web_process_recovery.hpp"
#include "shell/cocoa/cocoa_backend.hpp"
#include "shell/cocoa/portable/browser_identity.hpp"
#include "shell/cocoa/portable/context_menu_items.hpp"
#include "shell/cocoa/portable/download_policy.hpp"
#include "shell/cocoa/portable/scheme_response.hpp"
#include "shell/cocoa/portable/script_message.hpp"

#include "content/serve.hpp"

#include <dispatch/dispatch.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

NSString* const k_bridge_world = @"shell-bridge";
NSString* const k_bridge_handler = @"shellBridge";

using ReplyBlock = void (^)(id reply, NSString* error_message);

// One page call waiting for its answer. It is settled exactly once, on the
// main thread: a call the shell drops is settled with no value, which the
// page's bridge ignores.
class PendingReply {
public:
    explicit PendingReply(ReplyBlock reply) : m_reply(reply) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply() {
        ReplyBlock reply = m_reply;
        if (reply == nil) return;
        if ([NSThread isMainThread]) {
            reply(nil, nil);
        } else {
            dispatch_async(dispatch_get_main_queue(), ^{
                reply(nil, nil);
            });
        }
    }

    void send(NSString* answer) {
        ReplyBlock reply = m_reply;
        m_reply = nil;
        if (reply != nil) reply(answer, nil);
    }

private:
    ReplyBlock m_reply;
};

}  // namespace

// Answers the app scheme for one web view, before the request returns.
@interface ShellSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithHandler:(shell::AppRequestHandler)handler;
@end

@implementation ShellSchemeHandler {
    shell::AppRequestHandler _handler;
}

- (instancetype)initWithHandler:(shell::AppRequestHandler)handler {
    if ((self = [super init])) _handler = std::move(handler);
    return self;
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)task {
    (void)webView;
    NSURL* url = [[task request] URL];
    if (url == nil) {
        // Without an address there is nothing to answer to.
        [task didFailWithError:[NSError errorWithDomain:NSURLErrorDomain code:NSURLErrorBadURL userInfo:nil]];
        return;
    }
    const std::string address = shell::cocoa::std_string([url absoluteString]);
    // A request that is no valid address never reaches the content.
    const bool bare = !_handler || !shell::cocoa::is_valid_uri(address);
    const content::HttpResponse response = bare ? content::HttpResponse{404, {}, {}} : _handler(address);

    NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
    if (!bare) {
        for (const auto& [name, value] : shell::cocoa::response_header_fields(response)) {
            [fields setObject:shell::cocoa::ns_string(value) forKey:shell::cocoa::ns_string(name)];
        }
    }
    NSHTTPURLResponse* reply = [[NSHTTPURLResponse alloc] initWithURL:url
                                                           statusCode:response.status
                                                          HTTPVersion:@"HTTP/1.1"
                                                         headerFields:fields];
    [task didReceiveResponse:reply];
    // The page is a few kilobytes: copied once into the data object.
    if (!response.body.empty())
        [task didReceiveData:[NSData dataWithBytes:response.body.data() length:response.body.size()]];
    [task didFinish];
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)task {
    // Every task is answered before it starts returning: none is left to stop.
    (void)webView;
    (void)task;
}

@end

// The native end of one web view's bridge. Calls still pending when their
// page goes away are answered into nothing.
@interface ShellBridgeEndpoint : NSObject <WKScriptMessageHandlerWithReply>
@property (nonatomic, weak) WKWebView* webView;
@property (nonatomic) std::uint64_t page;  // counts committed navigations
- (instancetype)initWithHandler:(shell::BridgeMessageHandler)handler;
@end

@implementation ShellBridgeEndpoint {
    shell::BridgeMessageHandler _handler;
}

- (instancetype)initWithHandler:(shell::BridgeMessageHandler)handler {
    if ((self = [super init])) _handler = std::move(handler);
    return self;
}

- (void)userContentController:(WKUserContentController*)controller
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:(void (^)(id reply, NSString* errorMessage))replyHandler {
    (void)controller;
    // Nothing a message brings about may unwind into AppKit.
    try {
        [self deliverMessage:message replyHandler:replyHandler];
    } catch (...) {
        std::fprintf(stderr, "page bridge: dropped a message that could not be handled\n");
    }
}

- (void)deliverMessage:(WKScriptMessage*)message replyHandler:(void (^)(id reply, NSString* errorMessage))replyHandler {
    auto pending = std::make_shared<PendingReply>(replyHandler);
    WKWebView* webView = self.webView;
    WKFrameInfo* frame = [message frameInfo];
    // Subframes never reach the bridge: their origin cannot be trusted to be the page's.
    if (webView == nil || frame == nil || ![frame isMainFrame] || !_handler) return;
    // The body is the page's address, a line break, the header, a line break
    // and the payload: every part is measured before any is copied, and the
    // payload is copied only when the router asks for it.
    id body = [message body];
    if (![body isKindOfClass:[NSString class]]) return;
    NSString* text = static_cast<NSString*>(body);
    const auto parts = shell::cocoa::posted_parts([text length], [text](std::size_t from, std::size_t to) {
        const NSRange found = [text rangeOfString:@"\n" options:NSLiteralSearch range:NSMakeRange(from, to - from)];
        return found.location == NSNotFound ? std::optional<std::size_t>() : std::optional<std::size_t>(found.location);
    });
    if (!parts || !bridge::accept_posted_call(*parts)) return;
    // The caller is the frame WebKit names, not the address the page's world posted.
    WKSecurityOrigin* origin = [frame securityOrigin];
    NSURLRequest* request = [frame request];
    shell::cocoa::FrameFacts facts;
    facts.request_url = shell::cocoa::std_string([[request URL] absoluteString]);
    facts.origin_protocol = shell::cocoa::std_string([origin protocol]);
    facts.origin_host = shell::cocoa::std_string([origin host]);
    facts.origin_port = [origin port];
    const NSUInteger header_start = (*parts)[0].length + 1;
    const NSUInteger payload_start = header_start + (*parts)[1].length + 1;
    const bridge::BridgeCall call{
        shell::cocoa::page_url_of_frame(facts),
        shell::cocoa::std_string([text substringWithRange:NSMakeRange(header_start, (*parts)[1].length)]),
        [text, payload_start] { return shell::cocoa::std_string([text substringFromIndex:payload_start]); }};

    const std::uint64_t page = self.page;
    __weak ShellBridgeEndpoint* weak_self = self;
    __weak WKWebView* weak_view = webView;
    _handler(
        call,
        [weak_view] {
            WKWebView* view = weak_view;
            const manifest::WindowConfig* config =
                view != nil ? shell::cocoa::window_config_of([view window]) : nullptr;
            return config != nullptr ? config->label : std::string();
        },
        [weak_self, pending, page](std::string answer) {
            ShellBridgeEndpoint* endpoint = weak_self;
            // The page that asked is gone: its answer goes nowhere.
            if (endpoint == nil || endpoint.webView == nil || endpoint.page != page) return;
            pending->send(shell::cocoa::ns_string(answer));
        });
}

@end

// What the web view may do on its own: every navigation is allowed, no new
// window opens, nothing is downloaded.
// A page never prints: the UI delegate answers no print request, so WebKit
// opens no print panel, whichever frame asks.
@interface ShellWebViewPolicy : NSObject <WKNavigationDelegate, WKUIDelegate>
- (instancetype)initWithEndpoint:(ShellBridgeEndpoint*)endpoint
                   onPageChanged:(std::function<void()>)onPageChanged
                        firstURL:(NSURL*)firstURL;
@end

@implementation ShellWebViewPolicy {
    __weak ShellBridgeEndpoint* _endpoint;
    std::function<void()> _onPageChanged;
    NSURL* _firstURL;
    shell::WebProcessRecovery _recovery;
    BOOL _backToAppPage;
}

- (instancetype)initWithEndpoint:(ShellBridgeEndpoint*)endpoint
                   onPageChanged:(std::function<void()>)onPageChanged
                        firstURL:(NSURL*)firstURL {
    if ((self = [super init])) {
        _endpoint = endpoint;
        _onPageChanged = std::move(onPageChanged);
        _firstURL = firstURL;
    }
    return self;
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)action
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler {
    (void)webView;
    // An app page that back or forward brings back may come from the page
    // cache with its script already run: it is reloaded once it is shown.
    NSURL* target = [[action request] URL];
    if ([action navigationType] == WKNavigationTypeBackForward && [[action targetFrame] isMainFrame] &&
        [[target scheme] isEqualToString:shell::cocoa::ns_string(shell::k_app_scheme)]) {
        _backToAppPage = YES;
    }
    // Navigation is free: the loader page sends the window to the dashboard.
    // Only what the page marks as a download is cancelled.
    if (@available(macOS 11.3, *)) {
        if ([action shouldPerformDownload]) {
            decisionHandler(WKNavigationActionPolicyCancel);
            return;
        }
    }
    decisionHandler(WKNavigationActionPolicyAllow);
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler {
    (void)webView;
    std::optional<std::string> disposition;
    NSURLResponse* response = [navigationResponse response];
    if ([response isKindOfClass:[NSHTTPURLResponse class]]) {
        NSString* value = [static_cast<NSHTTPURLResponse*>(response) valueForHTTPHeaderField:@"Content-Disposition"];
        if (value != nil) disposition = shell::cocoa::std_string(value);
    }
    // What the web view would download instead of showing is cancelled.
    const bool download = shell::cocoa::response_is_download([navigationResponse canShowMIMEType], disposition);
    decisionHandler(download ? WKNavigationResponsePolicyCancel : WKNavigationResponsePolicyAllow);
}

// The policy lives exactly as long as its web view: when it goes, so does the page.
- (void)dealloc {
    if (_onPageChanged) _onPageChanged();
}

- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
    (void)webView;
    (void)navigation;
    ShellBridgeEndpoint* endpoint = _endpoint;
    if (endpoint != nil) endpoint.page = endpoint.page + 1;
    if (_onPageChanged) _onPageChanged();
}

- (void)webView:(WKWebView*)webView didFinishNavigation:(WKNavigation*)navigation {
    (void)navigation;
    if (!_backToAppPage) return;
    _backToAppPage = NO;
    [webView reload];
}

// The web content process died: the first page loads again, unless it keeps
// dying; then a short message takes the page's place.
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
    _backToAppPage = NO;
    // The page died with its process, whether or not another replaces it.
    if (_onPageChanged) _onPageChanged();
    switch (_recovery.on_terminated(shell::WebProcessRecovery::Clock::now())) {
        case shell::WebProcessRecovery::Action::reload:
            if (_firstURL != nil) [webView loadRequest:[NSURLRequest requestWithURL:_firstURL]];
            return;
        case shell::WebProcessRecovery::Action::give_up:
            if ([webView isHidden]) return;
            NSView* parent = [webView superview];
            if (parent == nil) return;
            NSTextField* message =
                [NSTextField labelWithString:shell::cocoa::ns_string(shell::k_web_process_gave_up_message)];
            [message setAlignment:NSTextAlignmentCenter];
            [message setFrame:NSInsetRect([webView frame], 24, 24)];
            [message setAutoresizingMask:NSViewWidthSizable | NSViewHeightSizable];
            [webView setHidden:YES];
            [parent addSubview:message];
            return;
    }
}

// No handler for new windows: every request for one is declined.
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)action
                    windowFeatures:(WKWindowFeatures*)features {
    (void)webView;
    (void)configuration;
    (void)action;
    (void)features;
    return nil;
}

// WKWebView shows no dialogs of its own: alerts, confirmations, prompts and
// file choosers are the application's to show, as the Linux web view shows them.
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler {
    (void)webView;
    (void)frame;
    NSAlert* alert = [[NSAlert alloc] init];
    [alert setMessageText:message];
    [alert addButtonWithTitle:@"OK"];
    [alert runModal];
    completionHandler();
}

- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL result))completionHandler {
    (void)webView;
    (void)frame;
    NSAlert* alert = [[NSAlert alloc] init];
    [alert setMessageText:message];
    [alert addButtonWithTitle:@"OK"];
    [alert addButtonWithTitle:@"Cancel"];
    completionHandler([alert runModal] == NSAlertFirstButtonReturn);
}

- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString* result))completionHandler {
    (void)webView;
    (void)frame;
    NSAlert* alert = [[NSAlert alloc] init];
    [alert setMessageText:prompt];
    NSTextField* field = [[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 300, 24)];
    [field setStringValue:defaultText != nil ? defaultText : @""];
    [alert setAccessoryView:field];
    [alert addButtonWithTitle:@"OK"];
    [alert addButtonWithTitle:@"Cancel"];
    completionHandler([alert runModal] == NSAlertFirstButtonReturn ? [field stringValue] : nil);
}

- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* URLs))completionHandler {
    (void)webView;
    (void)frame;
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    [panel setCanChooseFiles:YES];
    [panel setCanChooseDirectories:[parameters allowsDirectories]];
    [panel setAllowsMultipleSelection:[parameters allowsMultipleSelection]];
    completionHandler([panel runModal] == NSModalResponseOK ? [panel URLs] : nil);
}

@end

// The window's web view: it keeps its delegates, which WebKit holds only
// weakly, and answers a first click on an inactive window when asked to.
// Files dragged from another program onto it are the shell's: the page
// never sees them, so a drop never navigates it away, and the window reports
// them instead. Drags that start in the page stay the page's.
@interface ShellWebView : WKWebView
@property (nonatomic, strong) ShellWebViewPolicy* policy;
@property (nonatomic) BOOL acceptsFirstClick;
- (void)takeFileDrags:(std::function<void(shell::WindowEvent::What)>)report;
@end

@implementation ShellWebView {
    std::function<void(shell::WindowEvent::What)> _reportFileDrag;
    BOOL _fileDrag;  // the drag over the view now is a file drag of ours
    shell::PhysicalPosition _dragPosition;
}

- (BOOL)acceptsFirstMouse:(NSEvent*)event {
    (void)event;
    return self.acceptsFirstClick;
}

// The window's theme follows the system through its content: the view is
// told when its effective appearance changes, and tells the window's watch.
- (void)viewDidChangeEffectiveAppearance {
    [super viewDidChangeEffectiveAppearance];
    id delegate = [[self window] delegate];
    if ([delegate conformsToProtocol:@protocol(ShellAppearanceObserver)]) {
        id<ShellAppearanceObserver> observer = delegate;
        [observer contentAppearanceDidChange];
    }
}

// WebKit's context menu without the items that cannot work here: no new
// window opens and nothing is downloaded.
- (void)willOpenMenu:(NSMenu*)menu withEvent:(NSEvent*)event {
    std::vector<shell::cocoa::ContextMenuEntry> entries;
    for (NSMenuItem* item in [menu itemArray]) {
        entries.push_back({shell::cocoa::std_string([item identifier]), [item isSeparatorItem] ? true : false});
    }
    for (std::size_t index : shell::cocoa::context_items_to_remove(entries)) {
        [menu removeItemAtIndex:static_cast<NSInteger>(index)];
    }
    [super willOpenMenu:menu withEvent:event];
}

- (void)takeFileDrags:(std::function<void(shell::WindowEvent::What)>)report {
    _reportFileDrag = std::move(report);
}

- (std::vector<std::string>)filePathsOf:(id<NSDraggingInfo>)sender {
    std::vector<std::string> paths;
    for (id item in [[sender draggingPasteboard] readObjectsForClasses:@[ [NSURL class] ] options:@{}]) {
        if ([item isKindOfClass:[NSURL class]] && [static_cast<NSURL*>(item) isFileURL]) {
            paths.push_back(shell::cocoa::std_string([static_cast<NSURL*>(item) path]));
        }
    }
    return paths;
}

// Physical pixels from the top-left corner of the window's content area.
- (shell::PhysicalPosition)positionOf:(id<NSDraggingInfo>)sender {
    NSWindow* window = [self window];
    const NSPoint point = [sender draggingLocation];
    const double height = window != nil ? NSHeight([[window contentView] bounds]) : 0;
    const double scale = window != nil ? [window backingScaleFactor] : 1;
    return {static_cast<std::int32_t>(point.x * scale), static_cast<std::int32_t>((height - point.y) * scale)};
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender {
    _fileDrag = _reportFileDrag && [sender draggingSource] == nil && ![self filePathsOf:sender].empty();
    if (!_fileDrag) return [super draggingEntered:sender];
    _dragPosition = [self positionOf:sender];
    _reportFileDrag(shell::WindowEvent::DragEntered{[self filePathsOf:sender], _dragPosition});
    return NSDragOperationCopy;
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender {
    if (!_fileDrag) return [super draggingUpdated:sender];
    const shell::PhysicalPosition position = [self positionOf:sender];
    if (position != _dragPosition) {
        _dragPosition = position;
        _reportFileDrag(shell::WindowEvent::DragMoved{position});
    }
    return NSDragOperationCopy;
}

- (void)draggingExited:(id<NSDraggingInfo>)sender {
    if (!_fileDrag) {
        [super draggingExited:sender];
        return;
    }
    _fileDrag = NO;
    _reportFileDrag(shell::WindowEvent::DragLeft{});
}

- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender {
    return _fileDrag ? YES : [super prepareForDragOperation:sender];
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender {
    if (!_fileDrag) return [super performDragOperation:sender];
    _fileDrag = NO;
    _reportFileDrag(shell::WindowEvent::DragDropped{[self filePathsOf:sender], [self positionOf:sender]});
    return YES;
}

@end

namespace shell::cocoa {

namespace {

// Main frame only, before any page script: subframes never reach the bridge.
WKUserScript* user_script(const std::string& source, WKContentWorld* world) {
    return [[WKUserScript alloc] initWithSource:ns_string(source)
                                  injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                               forMainFrameOnly:YES
                                 inContentWorld:world];
}

// Safari's version, as the installed Safari or else the system names it.
std::string installed_safari_version() {
    NSBundle* safari = [NSBundle bundleWithPath:@"/Applications/Safari.app"];
    id version = safari != nil ? [safari objectForInfoDictionaryKey:@"CFBundleShortVersionString"] : nil;
    std::optional<std::string> installed;
    if ([version isKindOfClass:[NSString class]]) installed = std_string(static_cast<NSString*>(version));
    const NSOperatingSystemVersion system = [[NSProcessInfo processInfo] operatingSystemVersion];
    return safari_version(installed, static_cast<int>(system.majorVersion));
}

}  // namespace

base::Result<WKWebView*> create_web_view(const manifest::WindowConfig& config, WebViewPlan plan) {
    WKWebViewConfiguration* configuration = [[WKWebViewConfiguration alloc] init];
    // The default store keeps the browsing data under the bundle identifier.
    [configuration setWebsiteDataStore:config.incognito ? [WKWebsiteDataStore nonPersistentDataStore]
                                                        : [WKWebsiteDataStore defaultDataStore]];
    [[configuration defaultWebpagePreferences] setAllowsContentJavaScript:config.javascript_disabled ? NO : YES];
    // The dashboard sees Safari: WebKit's user agent with Safari's tokens
    // (a window's own user agent still replaces the whole of it), and
    // element full screen where the system has it.
    [configuration setApplicationNameForUserAgent:ns_string(safari_application_name(installed_safari_version()))];
    if (@available(macOS 12.3, *)) [[configuration preferences] setElementFullscreenEnabled:YES];

    WKContentWorld* bridge_world = [WKContentWorld worldWithName:k_bridge_world];
    WKUserContentController* scripts = [[WKUserContentController alloc] init];
    if (!plan.isolated_script.empty()) [scripts addUserScript:user_script(plan.isolated_script, bridge_world)];
    for (const std::string& source : plan.page_scripts) {
        [scripts addUserScript:user_script(source, [WKContentWorld pageWorld])];
    }
    // Only the bridge's own world can post to the handler.
    ShellBridgeEndpoint* endpoint = [[ShellBridgeEndpoint alloc] initWithHandler:std::move(plan.on_bridge_message)];
    [scripts addScriptMessageHandlerWithReply:endpoint contentWorld:bridge_world name:k_bridge_handler];
    [configuration setUserContentController:scripts];

    ShellSchemeHandler* scheme = [[ShellSchemeHandler alloc] initWithHandler:std::move(plan.serve_app_request)];
    [configuration setURLSchemeHandler:scheme forURLScheme:ns_string(k_app_scheme)];

    ShellWebView* web_view = [[ShellWebView alloc] initWithFrame:NSZeroRect configuration:configuration];
    endpoint.webView = web_view;
    web_view.policy = [[ShellWebViewPolicy alloc] initWithEndpoint:endpoint
                                                     onPageChanged:std::move(plan.on_page_changed)
                                                          firstURL:[NSURL URLWithString:ns_string(plan.first_url)]];
    [web_view setNavigationDelegate:web_view.policy];
    [web_view setUIDelegate:web_view.policy];
    web_view.acceptsFirstClick = config.accept_first_mouse ? YES : NO;
    [web_view setAllowsLinkPreview:config.allow_link_preview ? YES : NO];
    if (config.user_agent) [web_view setCustomUserAgent:ns_string(*config.user_agent)];
    if (config.background_color) {
        const manifest::Color& c = *config.background_color;
        if (@available(macOS 12.0, *)) {
            [web_view setUnderPageBackgroundColor:[NSColor colorWithSRGBRed:c.r / 255.0
                                                                      green:c.g / 255.0
                                                                       blue:c.b / 255.0
                                                                      alpha:c.a / 255.0]];
        }
    }
    return web_view;
}

void take_file_drags(WKWebView* web_view, std::function<void(WindowEvent::What)> report) {
    if ([web_view isKindOfClass:[ShellWebView class]])
        [static_cast<ShellWebView*>(web_view) takeFileDrags:std::move(report)];
}

}  // namespace shell::cocoa
