// Load hooks that answer the page's two provider imports with the fakes in
// this folder, so the page's own script runs unchanged under Node. Any other
// import of the page fails, as it would have nowhere to come from.
const CDN = "https://www.gstatic.com/firebasejs/11.8.1/";
const FAKES = {
  [CDN + "firebase-app.js"]: new URL("./fake_firebase_app.mjs", import.meta.url).href,
  [CDN + "firebase-remote-config.js"]: new URL("./fake_firebase_remote_config.mjs", import.meta.url).href,
};

export async function resolve(specifier, context, next) {
  if (specifier in FAKES) return { url: FAKES[specifier], shortCircuit: true };
  if (/^[a-z]+:/.test(specifier) && !specifier.startsWith("file:") && !specifier.startsWith("node:")) {
    throw new Error(`the page imports ${specifier}, which only the fakes may answer`);
  }
  return next(specifier, context);
}
