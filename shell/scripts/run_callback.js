// Hands one native event to the callback a page registered for it. Called
// with the callback id and the event; a page without the bridge ignores it.
(function (handler, message) {
  'use strict';
  const bridge = window.__SHELL_BRIDGE__;
  if (bridge !== undefined && typeof bridge.runCallback === 'function') bridge.runCallback(handler, message);
})
