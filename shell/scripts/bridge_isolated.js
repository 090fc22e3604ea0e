// Runs in the bridge's own script world, which page scripts cannot reach.
// The address that decides whether a call is local is read here, from the
// document that made the call, at the moment it made it. The envelope is the
// address, a line break (an address never holds one) and the message as the
// page sent it, untouched.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.shellBridge;
  // The longest envelope the native side takes, in UTF-16 code units.
  const maxEnvelopeLength = 100663296;
  // The call id as the page's transport writes it, after the key.
  const callId = /^\{"key":"[^"]{0,128}","id":(\d{1,15}),/;

  function answer(text) {
    document.dispatchEvent(new CustomEvent('shell-bridge:answer', { detail: text }));
  }

  // Refused here, before anything is copied: the call, where it can be told
  // which it is, settles with the reason.
  function refuseOversized(message, length) {
    const id = callId.exec(message.slice(0, 256));
    if (id === null) return;
    answer(JSON.stringify({
      id: Number(id[1]),
      ok: false,
      value: 'the call is ' + length + ' characters long, more than the ' + maxEnvelopeLength +
        ' the page bridge carries',
    }));
  }

  document.addEventListener('shell-bridge:request', function (event) {
    const message = event.detail;
    if (typeof message !== 'string') return;
    const url = document.URL;
    const length = url.length + 1 + message.length;
    if (length > maxEnvelopeLength) {
      refuseOversized(message, length);
      return;
    }
    handler.postMessage(url + '\n' + message).then(function (text) {
      if (typeof text === 'string') answer(text);
    }, function () {
      // A message the native side dropped gets no answer.
    });
  }, true);
})();
