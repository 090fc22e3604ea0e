/* Compile check only: the WebKit classes, protocols and constants the macOS
   backend uses, declared from Apple's documented API so that the backend can
   be compiled where WebKit for macOS does not exist. Nothing here is linked or
   run; the real build uses the SDK's framework. A mistake in these lines is
   not caught by the check: keep them to what the backend calls, each as the
   documentation states it: nullability as Apple's headers give it, and the
   availability of what is newer than macOS 11.0 as an attribute, so that the
   check refuses a call made without @available. */
#pragma once

#import <AppKit/AppKit.h>

/* Expands to Clang's availability attribute for the given macOS version, so any use of a marked
   declaration outside a matching @available check draws a diagnostic. */
#define ORVANE_MACOS(version) __attribute__((availability(macos, introduced = version)))

/* Every pointer down to NS_ASSUME_NONNULL_END counts as nonnull unless it is marked nullable or
   null_resettable, so passing nil where nothing is marked is flagged. */
NS_ASSUME_NONNULL_BEGIN

@class WKWebView;
/* These forward declarations let WKFrameInfo and WKScriptMessage name WKWebView, and let the reply
   protocol name the controller, before their interfaces appear. */
@class WKUserContentController;

typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime) {
    WKUserScriptInjectionTimeAtDocumentStart,
    WKUserScriptInjectionTimeAtDocumentEnd
};

typedef NS_ENUM(NSInteger, WKNavigationActionPolicy) {
    /* Cancel is 0, Allow is 1 and Download is 2. Only Download carries the 11.3 attribute, so
       naming it needs an @available check while the other two need none. */
    WKNavigationActionPolicyCancel,
    WKNavigationActionPolicyAllow,
    WKNavigationActionPolicyDownload ORVANE_MACOS(11.3)
};

typedef NS_ENUM(NSInteger, WKNavigationResponsePolicy) {
    WKNavigationResponsePolicyCancel,
    WKNavigationResponsePolicyAllow,
    WKNavigationResponsePolicyDownload ORVANE_MACOS(11.3)
};

@interface WKSecurityOrigin : NSObject
@property (nonatomic, readonly, copy) NSString *protocol;
@property (nonatomic, readonly, copy) NSString *host;
@property (nonatomic, readonly) NSInteger port;
@end

@interface WKFrameInfo : NSObject <NSCopying>
@property (nonatomic, readonly, getter=isMainFrame) BOOL mainFrame;
@property (nonatomic, readonly, copy) NSURLRequest *request;
@property (nonatomic, readonly) WKSecurityOrigin *securityOrigin;
/* Weak and therefore nullable: the reference becomes nil once the web view is gone, rather than
   keeping the view alive. */
@property (nonatomic, readonly, weak, nullable) WKWebView *webView;
@end

@interface WKContentWorld : NSObject
@property (class, nonatomic, readonly) WKContentWorld *pageWorld;
/* pageWorld and defaultClientWorld are class properties, read as WKContentWorld.pageWorld, while
   worldWithName: gives a world under a chosen name. */
@property (class, nonatomic, readonly) WKContentWorld *defaultClientWorld;
+ (WKContentWorld *)worldWithName:(NSString *)name;
@property (nonatomic, readonly, copy, nullable) NSString *name;
@end

@interface WKScriptMessage : NSObject
@property (nonatomic, readonly, copy) id body;
@property (nonatomic, readonly, weak, nullable) WKWebView *webView;
@property (nonatomic, readonly, copy) WKFrameInfo *frameInfo;
@property (nonatomic, readonly, copy) NSString *name;
/* Besides its frame, a message carries the content world its script ran in, and the message's
   webView is weak and may be nil. */
@property (nonatomic, readonly) WKContentWorld *world;
@end

@protocol WKScriptMessageHandlerWithReply <NSObject>
- (void)userContentController:(WKUserContentController *)userContentController
      didReceiveScriptMessage:(WKScriptMessage *)message
                 replyHandler:(void (^)(id _Nullable reply, NSString *_Nullable errorMessage))replyHandler;
/* The reply block accepts a nullable reply and a nullable error message, so either one may be
   passed as nil. */
@end

@interface WKUserScript : NSObject <NSCopying>
- (instancetype)initWithSource:(NSString *)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly
                inContentWorld:(WKContentWorld *)contentWorld;
@property (nonatomic, readonly, copy) NSString *source;
@property (nonatomic, readonly) WKUserScriptInjectionTime injectionTime;
@property (nonatomic, readonly, getter=isForMainFrameOnly) BOOL forMainFrameOnly;
@end

@interface WKUserContentController : NSObject
- (void)addUserScript:(WKUserScript *)userScript;
- (void)addScriptMessageHandlerWithReply:(id<WKScriptMessageHandlerWithReply>)scriptMessageHandlerWithReply
                            contentWorld:(WKContentWorld *)contentWorld
                                    name:(NSString *)name;
/* A message handler is registered together with a content world and a name; no registration
   without a world is declared, so the backend cannot call one. */
@end

@protocol WKURLSchemeTask <NSObject>
@property (nonatomic, readonly, copy) NSURLRequest *request;
- (void)didReceiveResponse:(NSURLResponse *)response;
- (void)didReceiveData:(NSData *)data;
- (void)didFinish;
- (void)didFailWithError:(NSError *)error;
/* The task's request is nonnull and copied, and none of its four methods returns a value. */
@end

@protocol WKURLSchemeHandler <NSObject>
- (void)webView:(WKWebView *)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
- (void)webView:(WKWebView *)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
/* Both handler methods are required, unlike the delegate methods below, so a scheme handler class
   must implement both start and stop. */
@end

@interface WKWebsiteDataStore : NSObject
+ (WKWebsiteDataStore *)defaultDataStore;
+ (WKWebsiteDataStore *)nonPersistentDataStore;
@end

@interface WKWebpagePreferences : NSObject
@property (nonatomic) BOOL allowsContentJavaScript;
@end

@interface WKPreferences : NSObject
@property (nonatomic, getter=isElementFullscreenEnabled) BOOL elementFullscreenEnabled ORVANE_MACOS(12.3);
/* elementFullscreenEnabled is read through isElementFullscreenEnabled and carries the 12.3
   attribute, so setting it needs a check for macOS 12.3. */
@end

@interface WKWebViewConfiguration : NSObject <NSCopying>
@property (nonatomic, strong) WKPreferences *preferences;
@property (nonatomic, copy, nullable) NSString *applicationNameForUserAgent;
@property (nonatomic, strong) WKUserContentController *userContentController;
@property (nonatomic, strong) WKWebsiteDataStore *websiteDataStore;
/* With copy, the configuration keeps its own copy of the preferences object, so changes made to
   that object after assigning it do not reach the configuration. */
@property (nonatomic, copy) WKWebpagePreferences *defaultWebpagePreferences;
- (void)setURLSchemeHandler:(id<WKURLSchemeHandler>)urlSchemeHandler forURLScheme:(NSString *)urlScheme;
@end

@interface WKNavigation : NSObject
@end

@interface WKWindowFeatures : NSObject
@end

typedef NS_ENUM(NSInteger, WKNavigationType) {
    /* The values count up from zero: LinkActivated is 0, FormSubmitted 1, BackForward 2, Reload 3
       and FormResubmitted 4, while Other is set apart at -1. */
    WKNavigationTypeLinkActivated,
    WKNavigationTypeFormSubmitted,
    WKNavigationTypeBackForward,
    WKNavigationTypeReload,
    WKNavigationTypeFormResubmitted,
    WKNavigationTypeOther = -1
};

@interface WKNavigationAction : NSObject
@property (nonatomic, readonly) WKNavigationType navigationType;
@property (nonatomic, readonly, copy) NSURLRequest *request;
@property (nonatomic, readonly, copy) WKFrameInfo *sourceFrame;
/* sourceFrame is nonnull but targetFrame is nullable, so code that reads the target frame must
   handle nil. */
@property (nonatomic, readonly, copy, nullable) WKFrameInfo *targetFrame;
/* Like the Download policies, this carries the 11.3 attribute, so reading it needs the same check. */
@property (nonatomic, readonly) BOOL shouldPerformDownload ORVANE_MACOS(11.3);
@end

@interface WKNavigationResponse : NSObject
@property (nonatomic, readonly, getter=isForMainFrame) BOOL forMainFrame;
@property (nonatomic, readonly, copy) NSURLResponse *response;
@property (nonatomic, readonly) BOOL canShowMIMEType;
@end

@interface WKOpenPanelParameters : NSObject
@property (nonatomic, readonly) BOOL allowsMultipleSelection;
@property (nonatomic, readonly) BOOL allowsDirectories;
@end

@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView *)webView
    decidePolicyForNavigationAction:(WKNavigationAction *)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webView:(WKWebView *)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse *)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler;
- (void)webView:(WKWebView *)webView didCommitNavigation:(WKNavigation *)navigation;
- (void)webView:(WKWebView *)webView didFinishNavigation:(WKNavigation *)navigation;
- (void)webViewWebContentProcessDidTerminate:(WKWebView *)webView;
/* Every method of this delegate is @optional, so a delegate class may implement any subset of
   them. */
@end

@protocol WKUIDelegate <NSObject>
@optional
- (nullable WKWebView *)webView:(WKWebView *)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration *)configuration
               forNavigationAction:(WKNavigationAction *)navigationAction
                    windowFeatures:(WKWindowFeatures *)windowFeatures;
- (void)webView:(WKWebView *)webView
    runJavaScriptAlertPanelWithMessage:(NSString *)message
                      initiatedByFrame:(WKFrameInfo *)frame
                     completionHandler:(void (^)(void))completionHandler;
- (void)webView:(WKWebView *)webView
    runJavaScriptConfirmPanelWithMessage:(NSString *)message
                        initiatedByFrame:(WKFrameInfo *)frame
                       completionHandler:(void (^)(BOOL result))completionHandler;
- (void)webView:(WKWebView *)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString *)prompt
                              defaultText:(nullable NSString *)defaultText
                         initiatedByFrame:(WKFrameInfo *)frame
                        completionHandler:(void (^)(NSString *_Nullable result))completionHandler;
- (void)webView:(WKWebView *)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters *)parameters
              initiatedByFrame:(WKFrameInfo *)frame
             completionHandler:(void (^)(NSArray<NSURL *> *_Nullable URLs))completionHandler;
/* The UI delegate's methods are optional too. The text prompt's and the open panel's completion
   handlers take nullable results, so nil can be passed back. */
@end

@interface WKWebView : NSView
- (instancetype)initWithFrame:(NSRect)frame configuration:(WKWebViewConfiguration *)configuration;
@property (nonatomic, readonly, copy) WKWebViewConfiguration *configuration;
/* The view holds both delegates weakly and does not keep them, so each one must be owned elsewhere
   for as long as the view uses it. */
@property (nonatomic, weak, nullable) id<WKNavigationDelegate> navigationDelegate;
@property (nonatomic, weak, nullable) id<WKUIDelegate> UIDelegate;
@property (nonatomic, copy, nullable) NSString *customUserAgent;
@property (nonatomic) BOOL allowsLinkPreview;
@property (nonatomic, readonly, copy, nullable) NSURL *URL;
/* null_resettable means the setter accepts nil but the getter is nonnull, and this property also
   needs a check for macOS 12.0. */
@property (nonatomic, copy, null_resettable) NSColor *underPageBackgroundColor ORVANE_MACOS(12.0);
- (nullable WKNavigation *)loadRequest:(NSURLRequest *)request;
- (nullable WKNavigation *)reload;
- (void)evaluateJavaScript:(NSString *)javaScriptString
         completionHandler:(void (^_Nullable)(id _Nullable result, NSError *_Nullable error))completionHandler;
/* loadRequest: and reload return nullable navigations, and the completion handler of
   evaluateJavaScript is itself nullable, so nil may be passed when no result is wanted. */
@end

NS_ASSUME_NONNULL_END
