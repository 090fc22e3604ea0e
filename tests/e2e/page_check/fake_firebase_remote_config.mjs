// Stands in for the provider's remote-config module: records each call and
// answers as the case says (a value, or a failed fetch).
const check = () => globalThis.pageCheck;

export function getRemoteConfig(app) {
  check().calls.push(["getRemoteConfig", app && app.fakeApp === true]);
  const rc = { settings: { minimumFetchIntervalMillis: 43200000, fetchTimeoutMillis: 60000 } };
  check().remoteConfig = rc;
  return rc;
}

export async function fetchAndActivate(rc) {
  check().calls.push(["fetchAndActivate", rc === check().remoteConfig, { ...rc.settings }]);
  if (check().scenario.fetchFails) throw check().fetchError;
  return true;
}

export function getValue(rc, key) {
  check().calls.push(["getValue", rc === check().remoteConfig, key]);
  return {
    asString() {
      check().calls.push(["asString"]);
      return check().scenario.value;
    },
  };
}
