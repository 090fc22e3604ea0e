// The bridge transport: hands a command message to the bridge's own script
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

  function postMessage(message) {
    const text = stringify({ key: key, id: message.id, cmd: message.cmd, args: message.args, bytes: message.bytes });
    dispatch.call(target, new BridgeEvent('shell-bridge:request', { detail: text }));
  }
  Object.defineProperty(bridge, 'postMessage', { value: Object.freeze(postMessage) });
})
