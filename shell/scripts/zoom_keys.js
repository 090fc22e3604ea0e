// Page zoom from the keyboard and the wheel, between 0.2 and 10.
(function () {
  'use strict';
  const bridge = window.__SHELL_BRIDGE__;
  const mac = navigator.userAgent.indexOf('Mac') !== -1;
  const step = 0.2;
  let level = 1;

  function apply(next) {
    level = Math.min(10, Math.max(0.2, Math.round(next * 10) / 10));
    bridge.invoke('plugin:webview|set_webview_zoom', { value: level });
  }

  window.addEventListener('keydown', function (event) {
    if (!(mac ? event.metaKey : event.ctrlKey)) return;
    if (event.key === '-') apply(level - step);
    else if (event.key === '=' || event.key === '+') apply(level + step);
    else if (event.key === '0') apply(1);
    else return;
    event.preventDefault();
  });

  window.addEventListener('wheel', function (event) {
    if (!event.ctrlKey) return;
    event.preventDefault();
    apply(event.deltaY < 0 ? level + step : level - step);
  }, { passive: false });
})();
