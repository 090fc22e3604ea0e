// Runs in the bridge's own script world, which page scripts cannot reach.
// The address that decides whether a call is local is read here, from the
// document that made the call, at the moment it made it. A call arrives as
// its header, a line break and its payload; the native side gets the
// address, a line break (an address never holds one) and the call untouched,
// and refuses a call on its header without ever copying the payload.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.shellBridge;
  // The longest call the native side takes, with the page's address, in
  // UTF-16 code units.
  const maxEnvelopeLength = 100663296;
  // The longest header, up to its line break, the native side reads.
  const maxHeaderLength = 4096;
  // The call id as the page's transport writes it, after the key.
  const callId = /^\{"key":"[^"]{0,128}","id":(\d{1,15}),/;

  function answer(text) {
    document.dispatchEvent(new CustomEvent('shell-bridge:answer', { detail: text }));
  }

  // The call, where it can be told which it is, settles with the reason.
  function refuse(message, reason) {
    const id = callId.exec(message.slice(0, 256));
    if (id === null) return;
    answer(JSON.stringify({ id: Number(id[1]), ok: false, value: reason }));
  }

  document.addEventListener('shell-bridge:request', function (event) {
    // Any page script can dispatch this event: its detail is not trusted.
    const message = event.detail;
    if (typeof message !== 'string') return;
    const url = document.URL;
    const length = url.length + 1 + message.length;
    // Refused here, before anything is copied.
    if (length > maxEnvelopeLength) {
      refuse(message, 'the call is ' + length + ' characters long, more than the ' + maxEnvelopeLength +
        ' the page bridge carries');
      return;
    }
    const headerEnd = message.slice(0, maxHeaderLength + 1).indexOf('\n');
    if (headerEnd < 0) {
      refuse(message, 'the call has no header of at most ' + maxHeaderLength +
        ' characters before its arguments');
      return;
    }
    handler.postMessage(url + '\n' + message).then(function (text) {
      if (typeof text === 'string') answer(text);
    }, function () {
      // A message the native side dropped gets no answer.
    });
  }, true);
})();
