// What the test pages share: reporting to the test's server, calling the
// bridge, and sending hand-made messages through the bridge's transport the
// way any page script can.
window.probe = (() => {
  'use strict';
  const params = new URLSearchParams(location.search);
  const base = 'http://127.0.0.1:' + params.get('port');
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // Every answer that reaches this document, whoever asked.
  const answers = [];
  document.addEventListener('shell-bridge:answer', (event) => {
    try {
      answers.push(JSON.parse(event.detail));
    } catch (error) {
      answers.push({unreadable: String(event.detail)});
    }
  }, true);

  function report(event, data, keepalive = false) {
    const body = JSON.stringify(Object.assign({event}, data));
    return fetch(base + '/report', {method: 'POST', body, keepalive}).catch(() => {});
  }

  // How one call settled; a call still open after `ms` is reported as pending.
  async function call(cmd, args, ms = 20000) {
    const outcome = window.__SHELL_BRIDGE__.invoke(cmd, args).then(
      (value) => ({ok: true, value}),
      (error) => ({ok: false, value: error}));
    return Promise.race([outcome, sleep(ms).then(() => ({pending: true}))]);
  }

  // The bridge key travels in the page's own request events: a page that
  // listens for them learns it. The call that shows it is settled before the
  // key is handed out, so that its answer is not taken for another's.
  let key = null;
  function learnKey() {
    if (key === null) {
      let learnt = null;
      const listen = (event) => { learnt = JSON.parse(event.detail.split('\n', 1)[0]).key; };
      document.addEventListener('shell-bridge:request', listen, true);
      key = window.__SHELL_BRIDGE__.invoke('plugin:app|name').catch(() => {}).then(() => {
        document.removeEventListener('shell-bridge:request', listen, true);
        return learnt;
      });
    }
    return key;
  }

  // Dispatches one request event with `detail` on `target` (this document
  // unless given) and answers what reached this document within `ms`.
  async function send(detail, ms, target = document, Event = CustomEvent) {
    const before = answers.length;
    target.dispatchEvent(new Event('shell-bridge:request', {detail}));
    await sleep(ms);
    return answers.slice(before);
  }

  // For pages the test clicks on: the page keeps saying that it is still
  // here (the same document, at the same address), which clicks it has seen
  // and how long ago the last one was, with what `state` adds. A report lost
  // to a cancelled load is made up for by the next.
  function watchClicks(idOf, state = () => ({})) {
    const token = String(Math.random());
    const clicks = [];
    let last = performance.now();
    window.addEventListener('click', (event) => {
      clicks.push({id: idOf(event.target), trusted: event.isTrusted});
      last = performance.now();
    });
    setInterval(() => report('still-here', Object.assign(
      {token, href: location.href, clicks, sinceClick: performance.now() - last}, state())), 300);
    window.addEventListener('load', () => report('ready', {token, href: location.href, innerHeight}));
  }

  return {params, base, sleep, answers, report, call, learnKey, send, watchClicks};
})();
