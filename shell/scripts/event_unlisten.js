// Removing a page listener of a native event.
Object.defineProperty(window.__SHELL_BRIDGE__.plugins, 'event', {
  value: Object.freeze({
    unregisterListener: function (event, eventId) {
      void event;
      window.__SHELL_BRIDGE__.unregisterCallback(eventId);
    },
  }),
  enumerable: true,
});
