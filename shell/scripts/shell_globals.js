// The page runs inside the desktop shell: a read-only flag says so, and the
// page bridge's read-only object holds the registry for the command families'
// page-side objects.
(function () {
  'use strict';
  Object.defineProperty(window, '__DESKTOP_SHELL__', { value: true, writable: false, configurable: false });
  if (!Object.prototype.hasOwnProperty.call(window, '__SHELL_BRIDGE__')) {
    Object.defineProperty(window, '__SHELL_BRIDGE__', {
      value: Object.defineProperty({}, 'plugins', { value: {}, enumerable: true }),
      writable: false,
      configurable: false,
    });
  }
})();
