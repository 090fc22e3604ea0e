// The labels of the window and the web view this page runs in.
(function (windowLabel, webviewLabel) {
  'use strict';
  Object.defineProperty(window.__SHELL_BRIDGE__, 'metadata', {
    value: Object.freeze({
      currentWindow: Object.freeze({ label: windowLabel }),
      currentWebview: Object.freeze({ windowLabel: windowLabel, label: webviewLabel }),
    }),
  });
})
