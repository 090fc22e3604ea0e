// Elements marked as a drag region move the window: a left-button press
// starts a drag, a double click toggles maximise (on macOS on the release of
// a click that did not move).
(function () {
  'use strict';
  const bridge = window.__SHELL_BRIDGE__;
  const attribute = 'data-shell-drag-region';
  const mac = navigator.userAgent.indexOf('Mac') !== -1;
  let press = null;

  function inDragRegion(target) {
    return target instanceof Element && target.hasAttribute(attribute) && target.getAttribute(attribute) !== 'false';
  }

  document.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || !inDragRegion(event.target)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    press = { x: event.clientX, y: event.clientY };
    if (event.detail === 2) {
      if (!mac) bridge.invoke('plugin:window|internal_toggle_maximize');
      return;
    }
    bridge.invoke('plugin:window|start_dragging');
  });

  if (mac) {
    document.addEventListener('mouseup', function (event) {
      if (event.button !== 0 || event.detail !== 2 || !inDragRegion(event.target) || press === null) return;
      if (event.clientX === press.x && event.clientY === press.y) {
        bridge.invoke('plugin:window|internal_toggle_maximize');
      }
    });
  }
})();
