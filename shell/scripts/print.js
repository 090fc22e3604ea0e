// The page's print function asks the web view to print.
window.print = function () {
  return window.__SHELL_BRIDGE__.invoke('plugin:webview|print');
};
