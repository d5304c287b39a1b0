#!/usr/bin/env bash
# Builds the app for the browser into one folder that any static web server
# serves, build/web/site: the page, the program (talvesh.js, .wasm), its data
# (scenes and resource pack, talvesh.data), the icons, the web app manifest and
# the service worker that keeps all of it for use with no network.
#   JOBS=N   parallel jobs (default: the number of processors, at most 8)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
step() { printf 'web: %s (%ss)\n' "$1" $(($(date +%s) - t0)); }
t0=$(date +%s)

JOBS=$jobs bash scripts/web_deps.sh
step "browser libraries ready"

# The pack and the scenes of the normal build: the pack's generators run on this machine.
[[ -f build/release/build.ninja ]] || cmake --preset release > /dev/null
cmake --build --preset release -j "$jobs" --target respack talvesh_scenes
data=$root/build/release/data
step "pack ready"

cmake --preset web -DTALVESH_WEB_DATA="$data" > /dev/null
cmake --build --preset web -j "$jobs"
step "program linked"

app=$root/build/web/app
site=$root/build/web/site
next=$site.next
rm -rf "$next"
mkdir -p "$next/icons"
cp -p web/index.html "$next/"
python3 scripts/web_texts.py "$data/texts" "$next/index.html"
cp -p "$app/talvesh.js" "$app/talvesh.wasm" "$app/talvesh.data" "$next/"

# The loader names its data package with an id drawn at random at every link;
# an id made from the package's content keeps an unchanged build's files, and so
# its version, the same.
uuid_pattern='"package_uuid": *"[0-9a-f-]{36}"'
count=$(grep -Eo "$uuid_pattern" "$next/talvesh.js" | wc -l)
[[ $count -eq 1 ]] || { echo "web: talvesh.js names $count data package ids, not one" >&2; exit 1; }
uuid=$(sha256sum "$next/talvesh.data" | cut -c1-32 | sed -E 's/(.{8})(.{4})(.{4})(.{4})(.{12})/\1-\2-\3-\4-\5/')
sed -E -i "s/$uuid_pattern/\"package_uuid\":\"$uuid\"/" "$next/talvesh.js"
touch -r "$app/talvesh.js" "$next/talvesh.js"

# Every size of the pack's icon, for the browser's tab and the home screen.
icons=()
for png in "$data"/icon/talvesh_*.png; do
  size=${png##*_}
  size=${size%.png}
  [[ $size =~ ^[0-9]+$ ]] || continue
  cp -p "$png" "$next/icons/"
  icons+=("{\"src\": \"icons/talvesh_$size.png\", \"sizes\": \"${size}x$size\", \"type\": \"image/png\"}")
done
((${#icons[@]})) || { echo "web: no icons in $data/icon" >&2; exit 1; }
icon_list=$(printf ',\n    %s' "${icons[@]}")
cat > "$next/manifest.webmanifest" <<JSON
{
  "name": "Talvesh",
  "short_name": "Talvesh",
  "description": "The Arabic alphabet for small children: letters, voices and six games.",
  "start_url": "./",
  "scope": "./",
  "display": "fullscreen",
  "orientation": "any",
  "background_color": "#8fd0f2",
  "theme_color": "#8fd0f2",
  "icons": [${icon_list:1}
  ]
}
JSON

# The service worker lists every file and is versioned by their content; the
# files keep their times, so a server answers "not modified" for those that an
# update leaves as they were.
files=$(cd "$next" && find . -type f -printf '%P\n' | LC_ALL=C sort)
version=$(cd "$next" && printf '%s\n' "$files" | tr '\n' '\0' | xargs -0 sha256sum | sha256sum | cut -c1-16)
file_list=$(printf '%s\n' "$files" | sed 's/.*/"&"/' | paste -sd, -)
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$file_list|" web/sw.js > "$next/sw.js"

# A file made again (the program relinked, the manifest and the service worker
# written anew) with the same content as the one it replaces keeps that one's time.
while IFS= read -r f; do
  if [[ -f $site/$f ]] && cmp -s "$site/$f" "$next/$f"; then touch -r "$site/$f" "$next/$f"; fi
done < <(cd "$next" && find . -type f -printf '%P\n')

rm -rf "$site"
mv "$next" "$site"
step "site in $site, version $version, $(du -sh "$site" | cut -f1)"
