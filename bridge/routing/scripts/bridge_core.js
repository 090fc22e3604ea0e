// The bridge's core: the command-call function, callback registration, the
// description of the bridge's message pattern, file-path addresses, and the
// registry through which native events reach page listeners.
(function () {
  'use strict';
  const bridge = window.__SHELL_BRIDGE__;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const pending = new Map();
  const callbacks = new Map();
  let nextCall = 1;

  function randomId() {
    const ids = new Uint32Array(1);
    do {
      crypto.getRandomValues(ids);
    } while (ids[0] === 0 || callbacks.has(ids[0]));
    return ids[0];
  }

  // Native events reach page listeners through these callbacks.
  function transformCallback(callback, once) {
    const id = randomId();
    callbacks.set(id, { callback: callback, once: once === true });
    return id;
  }
  function unregisterCallback(id) {
    callbacks.delete(id);
  }
  function runCallback(id, data) {
    const entry = callbacks.get(id);
    if (entry === undefined) return;
    if (entry.once) callbacks.delete(id);
    if (typeof entry.callback === 'function') entry.callback(data);
  }

  function toBase64(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }

  // Every lone surrogate of `text` becomes U+FFFD, as toWellFormed() does,
  // which the web view of macOS 11 and 12 lacks.
  function wellFormed(text) {
    let made = '';
    let from = 0;
    for (let i = 0; i < text.length; i++) {
      const unit = text.charCodeAt(i);
      if (unit < 0xd800 || unit > 0xdfff) continue;
      if (unit <= 0xdbff && i + 1 < text.length) {
        const next = text.charCodeAt(i + 1);
        if (next >= 0xdc00 && next <= 0xdfff) {
          i++;
          continue;
        }
      }
      made += text.slice(from, i) + '\ufffd';
      from = i + 1;
    }
    return from === 0 ? text : made + text.slice(from);
  }

  // Settles exactly once: with the command's result, or with its error text.
  function invoke(cmd, args, options) {
    void options;
    return new Promise(function (resolve, reject) {
      const id = nextCall++;
      // A name with a lone surrogate could not be read on the native side,
      // and the call would never settle: such a name goes with U+FFFD in its
      // place, and is answered like any unknown name.
      const message = { id: id, cmd: wellFormed(String(cmd)), bytes: false, payload: '' };
      try {
        if (args instanceof ArrayBuffer) {
          message.bytes = true;
          message.payload = toBase64(new Uint8Array(args));
        } else if (ArrayBuffer.isView(args)) {
          message.bytes = true;
          message.payload = toBase64(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
        } else {
          message.payload = stringify(args === undefined ? {} : args);
        }
      } catch (error) {
        reject(String(error));
        return;
      }
      pending.set(id, { resolve: resolve, reject: reject });
      bridge.postMessage(message);
    });
  }

  document.addEventListener('shell-bridge:answer', function (event) {
    let answer;
    try {
      answer = parse(event.detail);
    } catch (error) {
      return;
    }
    const call = pending.get(answer.id);
    if (call === undefined) return;
    pending.delete(answer.id);
    if (answer.ok === true) call.resolve(answer.value);
    else call.reject(answer.value);
  }, true);

  // Addresses for local files on the asset scheme. No such scheme is
  // registered by this shell, so these addresses do not load.
  function convertFileSrc(filePath, protocol) {
    return (protocol || 'asset') + '://localhost/' + encodeURIComponent(filePath);
  }

  function deepFreeze(value) {
    Object.values(value).forEach(function (inner) {
      if (inner !== null && typeof inner === 'object') deepFreeze(inner);
    });
    return Object.freeze(value);
  }

  Object.defineProperties(bridge, {
    invoke: { value: invoke },
    transformCallback: { value: transformCallback },
    unregisterCallback: { value: unregisterCallback },
    runCallback: { value: runCallback },
    convertFileSrc: { value: convertFileSrc },
    pattern: { value: deepFreeze({ pattern: 'brownfield' }) },
  });
})();
