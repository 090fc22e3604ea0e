/* Compile check only, included before every file of the backend: the names
   Apple's AppKit has and GNUstep's lacks, declared from Apple's documented
   API. The check compiles for a Darwin target, so __APPLE__ is set there
   too: this keys on GNUstep, and is inactive with Apple's SDK. */
#pragma once

#if defined(GNUSTEP)

#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>

/* GNUstep's nil is an integer zero, which C++ will not take as a selector
   or a block. */
#undef nil
#define nil nullptr
#undef Nil
#define Nil nullptr

/* Modifier flags under their current names (GNUstep has the older ones). */
enum : NSEventModifierFlags {
    NSEventModifierFlagShift = NSShiftKeyMask,
    NSEventModifierFlagControl = NSControlKeyMask,
    NSEventModifierFlagOption = NSAlternateKeyMask,
    NSEventModifierFlagCommand = NSCommandKeyMask,
};
enum : NSUInteger { NSEventTypeApplicationDefined = NSApplicationDefined };
#define NSBitmapFormatAlphaNonpremultiplied NSAlphaNonpremultipliedBitmapFormat

/* The About panel's option keys (macOS 10.13). */
typedef NSString *NSAboutPanelOptionKey;
extern NSAboutPanelOptionKey const NSAboutPanelOptionCredits;
extern NSAboutPanelOptionKey const NSAboutPanelOptionApplicationName;
extern NSAboutPanelOptionKey const NSAboutPanelOptionApplicationIcon;
extern NSAboutPanelOptionKey const NSAboutPanelOptionVersion;
extern NSAboutPanelOptionKey const NSAboutPanelOptionApplicationVersion;

@interface NSApplication (CompileCheckDeclarations)
- (void)setHelpMenu:(NSMenu *)helpMenu;
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
@end

typedef NSInteger NSWindowLevel;
typedef NSString *NSWindowTabbingIdentifier;

typedef NS_ENUM(NSInteger, NSWindowTitleVisibility) {
    NSWindowTitleVisible = 0,
    NSWindowTitleHidden = 1
};

typedef NS_ENUM(NSUInteger, NSWindowSharingType) {
    NSWindowSharingNone = 0,
    NSWindowSharingReadOnly = 1,
    NSWindowSharingReadWrite = 2
};

enum : NSUInteger { NSWindowCollectionBehaviorFullScreenNone = 1 << 9 };

@interface NSWindow (CompileCheckDeclarations)
@property BOOL titlebarAppearsTransparent;
@property NSWindowTitleVisibility titleVisibility;
@property NSWindowSharingType sharingType;
@property (strong) NSAppearance *appearance;
@property (copy) NSWindowTabbingIdentifier tabbingIdentifier;
@property (readonly, strong) NSAppearance *effectiveAppearance; /* macOS 10.14 */
- (void)toggleFullScreen:(id)sender;
@end

@interface NSWindow (CompileCheckTabbing)
@property (class) BOOL allowsAutomaticWindowTabbing; /* macOS 10.12 */
@end

@interface NSView (CompileCheckDeclarations)
@property (readonly, strong) NSAppearance *effectiveAppearance; /* macOS 10.14 */
- (void)viewDidChangeEffectiveAppearance;                       /* macOS 10.14 */
- (void)willOpenMenu:(NSMenu *)menu withEvent:(NSEvent *)event;  /* macOS 10.10 */
@end

@interface NSMenuItem (CompileCheckDeclarations)
@property (copy) NSString *identifier;
@end

typedef struct {
    NSInteger majorVersion;
    NSInteger minorVersion;
    NSInteger patchVersion;
} NSOperatingSystemVersion;

@interface NSProcessInfo (CompileCheckDeclarations)
@property (readonly) NSOperatingSystemVersion operatingSystemVersion; /* macOS 10.10 */
@end

@interface NSScreen (CompileCheckDeclarations)
@property (readonly, copy) NSString *localizedName; /* macOS 10.15 */
@end

@interface NSMenu (CompileCheckDeclarations)
- (BOOL)popUpMenuPositioningItem:(NSMenuItem *)item atLocation:(NSPoint)location inView:(NSView *)view;
@end

@interface NSAlert (CompileCheckDeclarations)
@property (strong) NSView *accessoryView;
@end

@interface NSHTTPURLResponse (CompileCheckDeclarations)
- (NSString *)valueForHTTPHeaderField:(NSString *)field; /* macOS 10.15 */
@end

/* A label (macOS 10.12) and reading objects from a pasteboard (10.6), for files dragged onto a web view. */
@interface NSTextField (CompileCheckLabelDeclarations)
+ (instancetype)labelWithString:(NSString *)stringValue;
@end
@interface NSPasteboard (CompileCheckReadDeclarations)
- (NSArray *)readObjectsForClasses:(NSArray<Class> *)classArray options:(NSDictionary<NSString *, id> *)options;
@end
#endif
