// The two-world relay of the bare window: runs in a script world of its own,
// as the page bridge's does. It takes a call from the page's world as an
// event, posts it with the document's address to the handler registered in
// this world, and hands the answer back as an event: the same crossings as
// the bridge's transport, with no header, no JSON and no checks.
(function () {
  'use strict';
  const handler = window.webkit.messageHandlers.relay;
  document.addEventListener('bench:request', function (event) {
    const call = event.detail;
    const id = call.slice(0, call.indexOf('\n'));
    handler.postMessage(document.URL + '\n' + call).then(function (answer) {
      document.dispatchEvent(new CustomEvent('bench:answer', { detail: id + '\n' + answer }));
    });
  }, true);
})();
