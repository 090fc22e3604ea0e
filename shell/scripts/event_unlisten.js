// Removing a page listener of a native event: the native side stops sending
// it. Answers the command's promise.
Object.defineProperty(window.__SHELL_BRIDGE__.plugins, 'event', {
  value: Object.freeze({
    unregisterListener: function (event, eventId) {
      return window.__SHELL_BRIDGE__.invoke('plugin:event|unlisten', { event: event, eventId: eventId });
    },
  }),
  enumerable: true,
});
