// Path separator and list delimiter for the page-side path helpers.
Object.defineProperty(window.__SHELL_BRIDGE__.plugins, 'path', {
  value: Object.freeze({ sep: '/', delimiter: ':' }),
  enumerable: true,
});
