// Runs the loader page's module script once under Node with a minimal
// document and fake provider modules, then prints what the script did as
// JSON: the provider calls, the location it assigned, the console errors and
// the final state of the error line and the spinner.
//
//   node run_page.mjs <script.mjs> '<case as JSON>'
//
// The case: { value: "<desktop_url>" } or { fetchFails: true }, plus
// errText: the error line's text as the page loads it.
import { register } from "node:module";
import { pathToFileURL } from "node:url";

const [script, caseJson] = process.argv.slice(2);
const scenario = JSON.parse(caseJson);

function element(text) {
  return { textContent: text, style: { display: "" } };
}
const err = element(scenario.errText);
const spinner = element("");
const consoleErrors = [];
const check = { scenario, calls: [], fetchError: new Error("fetch failed in the fake") };
globalThis.pageCheck = check;

const location = { href: "app://localhost" };
globalThis.window = { location };
globalThis.document = {
  getElementById: (id) => (id === "err" ? err : null),
  querySelector: (selector) => (selector === ".spinner" ? spinner : null),
};
console.error = (...args) => consoleErrors.push(args);

register("./fake_modules.mjs", import.meta.url);
let escaped = null;
try {
  await import(pathToFileURL(script).href);
} catch (error) {
  escaped = String(error);
}

function describe(value) {
  if (value === check.fetchError) return { theFetchError: true };
  if (value instanceof Error) return { error: value.constructor.name, message: value.message };
  return value;
}
process.stdout.write(JSON.stringify({
  calls: check.calls,
  location: location.href,
  consoleErrors: consoleErrors.map((args) => args.map(describe)),
  err: { text: err.textContent, display: err.style.display },
  spinner: { display: spinner.style.display },
  escaped,
}) + "\n");
