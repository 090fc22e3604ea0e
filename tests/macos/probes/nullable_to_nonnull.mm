// Must be refused: a value WebKit may answer with nil, passed on where it
// requires an object.
#import <WebKit/WebKit.h>

WKContentWorld* world_like(WKContentWorld* world) { return [WKContentWorld worldWithName:[world name]]; }
