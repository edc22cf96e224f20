#!/usr/bin/env bash
# The browser test of the web build: serves the site on a free port of 127.0.0.1, runs
# tools/web/browser/browser_test.js in headless Chromium, stops the server.
#   tools/web/browser_test.sh [SITE] [SHOTS]   (defaults: build/web/site, build/web/shots)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
site="$(cd "${1:-$root/build/web/site}" && pwd)"
shots="${2:-$root/build/web/shots}"
log="$(mktemp)"
node "$here/serve.js" "$site" 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 100); do grep -q "^serving" "$log" && break; sleep 0.1; done
url=$(sed -n 's/^serving .* at \(http[^ ]*\)$/\1/p' "$log")
[ -n "$url" ] || { echo "browser test: the server did not start:" >&2; cat "$log" >&2; exit 1; }
node "$here/browser/browser_test.js" "$url" "$shots"
