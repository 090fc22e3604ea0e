// Must be refused: nil where WebKit requires an object.
#import <WebKit/WebKit.h>

void add_no_script(WKUserContentController* scripts) { [scripts addUserScript:nil]; }
