#!/usr/bin/env bash
# Checks the browser build (scripts/web.sh) in Debian's chromium, headless,
# with a touch screen, driven by playwright-core from npm as locked in web/.
# Installs what is missing (chromium, node and npm, the npm package) and is
# idempotent.
# Screenshots go to build/web/check/.
#   scripts/web_check.sh [SITE_DIR]     (default build/web/site)
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build/web/site}
[[ -f $site/index.html && -f $site/sw.js ]] || { echo "web_check: no site in $site: run scripts/web.sh first" >&2; exit 1; }
t0=$(date +%s)

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
# Debian's packages for what the machine lacks; a machine whose node came with
# its own npm keeps both.
missing=()
command -v chromium > /dev/null || missing+=(chromium)
command -v node > /dev/null || missing+=(nodejs)
command -v npm > /dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "web_check: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! cmp -s web/package-lock.json web/node_modules/.talvesh-lock; then
  echo "web_check: installing the locked npm packages"
  npm ci --prefix web --no-audit --no-fund --loglevel=error
  cp web/package-lock.json web/node_modules/.talvesh-lock
fi
echo "web_check: tools ready ($(($(date +%s) - t0))s)"
node web/check.mjs "$site" "$(command -v chromium)" build/web/check
