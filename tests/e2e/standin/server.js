// A local stand-in for the remote-configuration provider's hosts and for a
// dashboard, reached by the app through its proxy setting.
//
// It is an HTTP proxy on 127.0.0.1 that accepts CONNECT for a few known hosts
// and terminates their TLS itself with a certificate of the test's own
// authority. Behind it: the script CDN (the real SDK modules from npm), the
// installations and remote-config services (answered per scenario), and a
// dashboard page that reports back what the app let it do.
//
//   node server.js --cert PEM --key PEM --log FILE [--desktop-url VALUE]
//                  [--remote-config-status N] [--remote-config-delay MS]
//                  [--refuse HOST]... [--port N] [--sdk DIR]
//
// Prints one line {"port": N} on standard output once it listens. Every
// request, CONNECT and dashboard report goes to FILE as one JSON line, and a
// short summary of each to standard error.
"use strict";

const fs = require("fs");
const http = require("http");
const https = require("https");
const path = require("path");
const zlib = require("zlib");

const CDN = "www.gstatic.com";
const INSTALLATIONS = "firebaseinstallations.googleapis.com";
const REMOTE_CONFIG = "firebaseremoteconfig.googleapis.com";
const DASHBOARD = "dashboard.orvane.test";
const HOSTS = [CDN, INSTALLATIONS, REMOTE_CONFIG, DASHBOARD];
const SDK_VERSION = "11.8.1";
const SDK_FILES = ["firebase-app.js", "firebase-remote-config.js"];

function parse_arguments(argv) {
  const options = {
    port: 0,
    desktopUrl: `https://${DASHBOARD}/`,
    remoteConfigStatus: 200,
    remoteConfigDelay: 0,
    refuse: [],
    sdk: path.join(__dirname, "node_modules", "firebase"),
  };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i];
    const value = argv[i + 1];
    if (value === undefined) throw new Error(`${name} needs a value`);
    switch (name) {
      case "--port": options.port = Number(value); break;
      case "--cert": options.cert = value; break;
      case "--key": options.key = value; break;
      case "--log": options.log = value; break;
      case "--desktop-url": options.desktopUrl = value; break;
      case "--remote-config-status": options.remoteConfigStatus = Number(value); break;
      case "--remote-config-delay": options.remoteConfigDelay = Number(value); break;
      case "--refuse": options.refuse.push(value); break;
      case "--sdk": options.sdk = value; break;
      default: throw new Error(`unknown option ${name}`);
    }
  }
  for (const required of ["cert", "key", "log"]) {
    if (!options[required]) throw new Error(`--${required} is required`);
  }
  return options;
}

const options = parse_arguments(process.argv.slice(2));

function record(entry) {
  entry.time = Date.now();
  fs.appendFileSync(options.log, JSON.stringify(entry) + "\n");
  const what = entry.kind === "connect" ? `CONNECT ${entry.host}:${entry.port} ${entry.allowed ? "ok" : "refused"}`
    : entry.kind === "report" ? `report ${JSON.stringify(entry.report)}`
    : `${entry.method} https://${entry.host}${entry.path} -> ${entry.status}`;
  process.stderr.write(`standin: ${what}\n`);
}

function read_body(request) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => resolve(Buffer.concat(chunks)));
    request.on("error", reject);
  });
}

// The SDK labels its remote-config body gzip but sends plain JSON; accept both.
function json_of(bytes) {
  if (bytes.length === 0) return null;
  for (const decode of [(b) => b, (b) => zlib.gunzipSync(b)]) {
    try { return JSON.parse(decode(bytes).toString("utf8")); } catch { /* next */ }
  }
  return { unreadable: bytes.toString("base64") };
}

function cors_headers(request) {
  return {
    "Access-Control-Allow-Origin": request.headers.origin || "*",
    "Access-Control-Allow-Methods": "GET, POST, OPTIONS",
    "Access-Control-Allow-Headers": request.headers["access-control-request-headers"] || "*",
    "Access-Control-Expose-Headers": "ETag",
    "Vary": "Origin",
  };
}

function send(response, status, headers, body) {
  const bytes = typeof body === "string" ? Buffer.from(body) : body || Buffer.alloc(0);
  response.writeHead(status, { ...headers, "Content-Length": bytes.length });
  response.end(bytes);
  return status;
}

function send_json(request, response, status, value, extra) {
  return send(response, status, { ...cors_headers(request), "Content-Type": "application/json; charset=utf-8", ...extra },
              JSON.stringify(value));
}

// Modules are not cached, so every load of a page that imports them shows
// up in the record: a page that reloads itself cannot hide.
function serve_cdn(request, response) {
  const prefix = `/firebasejs/${SDK_VERSION}/`;
  const name = request.url.startsWith(prefix) ? request.url.slice(prefix.length) : "";
  const headers = { "Access-Control-Allow-Origin": "*", "Cache-Control": "no-store" };
  if (request.method !== "GET" || !SDK_FILES.includes(name)) {
    return send(response, 404, headers, "not found");
  }
  return send(response, 200, { ...headers, "Content-Type": "text/javascript; charset=utf-8" },
              fs.readFileSync(path.join(options.sdk, name)));
}

let installations = 0;

function serve_installations(request, response, body) {
  if (request.method === "OPTIONS") return send(response, 204, cors_headers(request));
  const token = { token: `standin-auth-token-${++installations}`, expiresIn: "604800s" };
  let match = request.url.match(/^\/v1\/projects\/([^/]+)\/installations$/);
  if (request.method === "POST" && match) {
    const fid = (body && body.fid) || "standin-fid";
    return send_json(request, response, 200, {
      name: `projects/${match[1]}/installations/${fid}`,
      fid,
      refreshToken: "standin-refresh-token",
      authToken: token,
    });
  }
  match = request.url.match(/^\/v1\/projects\/[^/]+\/installations\/[^/]+\/authTokens:generate$/);
  if (request.method === "POST" && match) return send_json(request, response, 200, token);
  return send_json(request, response, 404, { error: { code: 404, message: "not found", status: "NOT_FOUND" } });
}

function serve_remote_config(request, response) {
  if (request.method === "OPTIONS") return send(response, 204, cors_headers(request));
  const fetch_path = /^\/v1\/projects\/[^/]+\/namespaces\/firebase:fetch\?/;
  if (request.method !== "POST" || !fetch_path.test(request.url)) {
    return send_json(request, response, 404, { error: { code: 404, message: "not found", status: "NOT_FOUND" } });
  }
  const status = options.remoteConfigStatus;
  if (status !== 200) {
    return send_json(request, response, status,
                     { error: { code: status, message: "refused by the stand-in", status: "PERMISSION_DENIED" } });
  }
  return send_json(request, response, 200,
                   { entries: { desktop_url: options.desktopUrl }, state: "UPDATE", templateVersion: "1" },
                   { ETag: "\"standin-etag-1\"" });
}

function serve_dashboard(request, response, body, entry) {
  const url = new URL(request.url, `https://${DASHBOARD}`);
  if (request.method === "POST" && url.pathname === "/report") {
    entry.kind = "report";
    entry.report = body;
    return send(response, 204, {});
  }
  if (request.method === "GET" && url.pathname === "/") {
    return send(response, 200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" },
                fs.readFileSync(path.join(__dirname, "dashboard.html")));
  }
  return send(response, 404, { "Content-Type": "text/plain" }, "not found");
}

async function handle(request, response) {
  const host = (request.headers.host || "").replace(/:\d+$/, "");
  const bytes = await read_body(request);
  const body = json_of(bytes);
  const entry = { kind: "request", host, method: request.method, path: request.url,
                  origin: request.headers.origin || null, body };
  try {
    if (host === CDN) entry.status = serve_cdn(request, response);
    else if (host === INSTALLATIONS) entry.status = serve_installations(request, response, body);
    else if (host === REMOTE_CONFIG) {
      // A slow answer keeps the spinner up long enough to be seen in a demo.
      if (request.method === "POST") await new Promise((done) => setTimeout(done, options.remoteConfigDelay));
      entry.status = serve_remote_config(request, response);
    }
    else if (host === DASHBOARD) entry.status = serve_dashboard(request, response, body, entry);
    else entry.status = send(response, 421, {}, "misdirected");
  } catch (error) {
    entry.error = String(error);
    entry.status = send(response, 500, {}, String(error));
  }
  record(entry);
}

const tls_server = https.createServer(
  { cert: fs.readFileSync(options.cert), key: fs.readFileSync(options.key) },
  (request, response) => { handle(request, response); });

const proxy = http.createServer((request, response) => {
  // Plain-HTTP proxying is not offered: the app's traffic here is all https.
  record({ kind: "request", host: "(proxy)", method: request.method, path: request.url, status: 502 });
  send(response, 502, {}, "");
});

proxy.on("connect", (request, socket, head) => {
  const [host, port] = request.url.split(":");
  const allowed = HOSTS.includes(host) && port === "443" && !options.refuse.includes(host);
  record({ kind: "connect", host, port, allowed });
  socket.on("error", () => {});
  if (!allowed) {
    socket.end("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  socket.write("HTTP/1.1 200 Connection Established\r\n\r\n");
  if (head && head.length) socket.unshift(head);
  tls_server.emit("connection", socket);
});

proxy.listen(options.port, "127.0.0.1", () => {
  process.stdout.write(JSON.stringify({ port: proxy.address().port }) + "\n");
});

for (const signal of ["SIGTERM", "SIGINT"]) process.on(signal, () => process.exit(0));
