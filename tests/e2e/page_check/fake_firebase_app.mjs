// Stands in for the provider's app module: records the call.
export function initializeApp(options) {
  globalThis.pageCheck.calls.push(["initializeApp", structuredClone(options)]);
  return { fakeApp: true };
}
