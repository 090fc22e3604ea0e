// A click on a link that asks for a new window with a web, mail or telephone
// address opens that address outside the app, through the shell's open
// command; the web view itself would only decline the new window.
(function () {
  'use strict';
  const schemes = ['http://', 'https://', 'mailto:', 'tel:'];

  // The first link at or above the click's target. A text node is no element,
  // but its parent is; the walk stops at the first link, qualifying or not.
  function linkAt(target) {
    for (let node = target; node; node = node.parentElement) {
      if (node.nodeType === 1 && node.matches('a')) return node;
    }
    return null;
  }

  function opensOutside(link) {
    const href = link.href;
    // An SVG link's href and target are no plain strings: it is never one of ours.
    if (typeof href !== 'string' || href === '') return false;
    if (!schemes.some(function (scheme) { return href.startsWith(scheme); })) return false;
    return link.target === '_blank';
  }

  function onClick(event) {
    const link = linkAt(event.target);
    if (link === null || !opensOutside(link)) return;
    window.__SHELL_BRIDGE__.invoke('plugin:shell|open', { path: link.href });
    event.preventDefault();
  }

  // The body as found when the document is ready; a document without one
  // gets no handler.
  function install() {
    const body = document.body;
    if (body) body.addEventListener('click', onClick);
  }

  if (document.readyState === 'complete' || document.readyState === 'interactive') {
    install();
  } else {
    window.addEventListener('DOMContentLoaded', install, true);
  }
})();
