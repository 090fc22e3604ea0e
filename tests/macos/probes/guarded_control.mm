// Must compile: the probes' calls made as the rules want them, so that a
// refused probe shows the rule at work and not a broken command.
#import <WebKit/WebKit.h>

void tint_under_page(WKWebView* web_view) {
    if (@available(macOS 12.0, *)) [web_view setUnderPageBackgroundColor:[NSColor whiteColor]];
}

WKContentWorld* world_like(WKContentWorld* world) {
    NSString* name = [world name];
    return name != nil ? [WKContentWorld worldWithName:name] : [WKContentWorld pageWorld];
}
