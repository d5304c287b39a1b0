#!/usr/bin/env bash
# scripts/web_deps.sh refuses a cache folder whose path its libraries' build
# files cannot carry (a space, a quote...) before it installs or fetches
# anything, and goes on past that check for an ordinary folder. apt, dpkg and
# the compiler are stand-ins that only note that they were called.
#   web_deps_cache_test.sh PATH/TO/web_deps.sh
set -uo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
calls=$tmp/calls
for tool in apt-get dpkg-query emcc sudo; do
  cat >"$tmp/bin/$tool" <<STUB
#!/usr/bin/env bash
echo "$tool \$*" >>"$calls"
case "$tool \$1" in
  "dpkg-query "*) echo "install ok installed" ;;
  "apt-get indextargets") echo Sources ;;
  "emcc --version") echo "emcc 0" ;;
esac
STUB
  chmod +x "$tmp/bin/$tool"
done

failed=0
passed=0
# run NAME EXPECT(refused|past) ENV...: runs the script with the environment given.
run() {
  local name=$1 expect=$2
  shift 2
  rm -f "$calls"
  env -u TALVESH_WEB_CACHE -u XDG_CACHE_HOME PATH="$tmp/bin:$PATH" "$@" timeout 60 bash "$script" \
    >"$tmp/out" 2>"$tmp/err" </dev/null
  local rc=$? why=""
  if [[ $expect == refused ]]; then
    [[ $rc -ne 0 ]] || why="exit code 0"
    grep -q "web_deps: the cache folder" "$tmp/err" || why="$why; no message naming the cache folder"
    [[ ! -e $calls ]] || why="$why; it went on to call $(tr '\n' ',' <"$calls")"
    [[ ! -e "$tmp/home dir" && ! -e "$tmp/cache dir" ]] || why="$why; it made the folder"
  else
    [[ -e $calls ]] || why="it stopped before calling apt or dpkg"
    ! grep -q "web_deps: the cache folder" "$tmp/err" || why="$why; it refused the folder"
  fi
  if [[ -z $why ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL $name: ${why#; }"
    sed 's/^/  | /' "$tmp/err" | head -5
  fi
}

run "TALVESH_WEB_CACHE with a space" refused TALVESH_WEB_CACHE="$tmp/cache dir/talvesh-web"
run "XDG_CACHE_HOME with a space" refused XDG_CACHE_HOME="$tmp/cache dir"
run "a home folder with a space" refused HOME="$tmp/home dir"
run "a folder with a quote" refused TALVESH_WEB_CACHE="$tmp/o'neil/talvesh-web"
run "a folder with a dollar" refused TALVESH_WEB_CACHE="$tmp/a\$b/talvesh-web"
run "an ordinary folder" past TALVESH_WEB_CACHE="$tmp/cache/talvesh-web"
run "a folder in another script" past HOME="$tmp/Пользователь"
echo "web_deps cache folder: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
