// Runs in the bridge's own script world, which page scripts cannot reach.
// The address that decides whether a call is local is read here, from the
// document that made the call, at the moment it made it.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.shellBridge;
  document.addEventListener('shell-bridge:request', function (event) {
    if (typeof event.detail !== 'string') return;
    const envelope = JSON.stringify({ url: document.URL, message: event.detail });
    handler.postMessage(envelope).then(function (answer) {
      if (typeof answer === 'string') {
        document.dispatchEvent(new CustomEvent('shell-bridge:answer', { detail: answer }));
      }
    }, function () {
      // A message the native side dropped gets no answer.
    });
  }, true);
})();
