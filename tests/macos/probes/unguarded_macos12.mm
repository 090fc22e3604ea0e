// Must be refused: a macOS 12 property set without @available, in a program
// that runs on macOS 11.
#import <WebKit/WebKit.h>

void tint_under_page(WKWebView* web_view) { [web_view setUnderPageBackgroundColor:[NSColor whiteColor]]; }
