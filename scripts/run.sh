#!/usr/bin/env bash
# Installs what is missing, builds the app and its resource pack (optimised), and starts it.
# Any arguments go to the app, e.g. scripts/run.sh --size 1920x1080 or --fullscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release > /dev/null
cmake --build --preset release --target talvesh
exec build/release/app/talvesh "$@"
