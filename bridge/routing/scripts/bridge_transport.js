// The bridge transport: hands a command call to the bridge's own script
// world, which adds the calling document's address and passes it on to the
// native side. Called with the per-process bridge key.
(function (key) {
  'use strict';
  const bridge = window.__SHELL_BRIDGE__;
  // Taken before any page script runs, so that a page cannot redirect them.
  const dispatch = EventTarget.prototype.dispatchEvent;
  const BridgeEvent = CustomEvent;
  const stringify = JSON.stringify;
  const target = document;

  // A small header, a line break (JSON text never holds a raw one), then the
  // payload as invoke made it: the arguments' JSON text or base64 bytes,
  // never encoded a second time.
  function postMessage(message) {
    const header = stringify({ key: key, id: message.id, cmd: message.cmd, bytes: message.bytes === true });
    dispatch.call(target, new BridgeEvent('shell-bridge:request', { detail: header + '\n' + message.payload }));
  }
  Object.defineProperty(bridge, 'postMessage', { value: Object.freeze(postMessage) });
})
