#!/usr/bin/env bash
# Builds the optimised preset (reusing an earlier build), installs it into a
# temporary prefix and runs the installed program headless through a short
# script, then makes the Debian package and checks it: lintian, the AppStream
# metadata and the desktop entry, and a run of the program unpacked from it.
set -euo pipefail
cd "$(dirname "$0")/.."
t0=$(date +%s)
cmake --preset release > /dev/null
# Only what is installed: the program (with the pack and scenes it depends on) and the documentation.
cmake --build --preset release -j "$(nproc)" --target talvesh talvesh_docs

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Runs an installed program headless from an unrelated directory, with its
# settings in the temporary tree, and checks that it reached the start screen.
run_installed() {
  local exe=$1 name=$2
  local version
  version=$("$exe" --version)
  [[ "$version" == "talvesh $(sed -n 's/^project(talvesh VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ]] ||
    { echo "package: $name: --version printed '$version'" >&2; exit 1; }
  printf 'frames 60\ndump %s\n' "$tmp/$name.json" > "$tmp/$name.script"
  (cd "$tmp" && HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" \
    "$exe" --headless --size 1280x720 --seed 1 --script "$tmp/$name.script")
  /usr/bin/python3 - "$tmp/$name.json" "$name" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
if dump.get("scene") != "zastavka" or dump.get("frame", 0) < 60:
    sys.exit(f"package: {sys.argv[2]}: the installed program did not run the start screen: scene {dump.get('scene')!r}, frame {dump.get('frame')}")
PY
  echo "package: $name runs"
}

# Into a prefix, as a user building from source would.
cmake --install build/release --prefix "$tmp/prefix" > /dev/null
run_installed "$tmp/prefix/bin/talvesh" prefix
desktop-file-validate "$tmp"/prefix/share/applications/*.desktop
appstreamcli validate --no-net --explain "$tmp"/prefix/share/metainfo/*.metainfo.xml

# The Debian package.
rm -rf build/release/package
(cd build/release && cpack -G DEB > /dev/null)
deb=$(ls build/release/package/talvesh_*.deb)
lintian --fail-on error,warning "$deb"
apt-get install --simulate --quiet "$PWD/$deb" > /dev/null  # its dependencies resolve
dpkg-deb -x "$deb" "$tmp/root"
ln -s /usr/share/fonts "$tmp/root/usr/share/fonts"  # the package's links reach the fonts it depends on
run_installed "$tmp/root/usr/bin/talvesh" deb
echo "package: $deb ($(du -h "$deb" | cut -f1)), depends: $(dpkg-deb -f "$deb" Depends)"
echo "package: done in $(($(date +%s) - t0)) s"
