#!/usr/bin/env bash
# What a newcomer meets first: scripts/play and scripts/test, the stand-in's command line and the game's
# messages on a first run that goes wrong. The scripts run in a copy of the tree whose setup, build and
# game are stand-ins that only record what they were given, so nothing is built; the game's own runs
# last a few frames against a loopback port where nothing listens.
#   first_run_test.sh SOURCE_DIR KELPO_STANDIN STANDIN_CONTENT KELPO
set -uo pipefail
source_dir=$(realpath "$1")
standin=$(realpath "$2")
content=$(realpath "$3")
game=$(realpath "$4")

work=$(mktemp -d)
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# expect NAME WANTED_STATUS COMMAND...: runs it, keeping its output in $out.
expect() {
  local name=$1 wanted=$2
  shift 2
  out=$("$@" 2>&1)
  local status=$?
  [ "$status" = "$wanted" ] || fail "$name: exit status $status, wanted $wanted; it said: $out"
}
says() {
  [[ "$out" == *"$2"* ]] || fail "$1: does not say \"$2\"; it said: $out"
}
says_not() {
  [[ "$out" != *"$2"* ]] || fail "$1: says \"$2\"; it said: $out"
}

tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build/app" "$tree/build/standin" "$work/bin"
cp "$source_dir/scripts/play" "$source_dir/scripts/test" "$tree/scripts/"
printf '#!/bin/sh\necho "setup" >>"%s/calls"\n' "$work" >"$tree/scripts/setup"
printf '#!/bin/sh\necho "cmake $*" >>"%s/calls"\n' "$work" >"$work/bin/cmake"
# The game: what it was given, and whether a server answers at its server root.
cat >"$tree/build/app/kelpo" <<'EOF'
#!/usr/bin/env bash
echo "game: $*"
while [ $# -gt 0 ]; do
  if [ "$1" = --server-root ]; then
    port=${2##*:}
    port=${port%/}
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && echo "game: a server answers on port $port"
  fi
  shift
done
EOF
chmod +x "$tree/scripts/setup" "$tree/scripts/play" "$tree/scripts/test" "$work/bin/cmake" "$tree/build/app/kelpo"
ln -s "$standin" "$tree/build/standin/kelpo-standin"
ln -s "$content" "$tree/build/standin-content"
export PATH="$work/bin:$PATH" KELPO_DATA_DIR="$work/data"
unset KELPO_STANDIN_PORT

# Usage comes without setting up or building anything.
for script in play test; do
  rm -f "$work/calls"
  expect "$script --help" 0 "$tree/scripts/$script" --help
  says "$script --help" "usage: scripts/$script"
  [ ! -e "$work/calls" ] || fail "$script --help set up or built: $(cat "$work/calls")"
done
expect "test --help" 0 "$tree/scripts/test" --help
says "test --help" "KELPO_FUZZ_SECONDS"

# Port 0: the stand-in picks a free port and the game plays against that one. Without a display the
# game is told to press the alerts, and the script says so; with a window it is not.
expect "port 0, no display" 0 env -u DISPLAY -u WAYLAND_DISPLAY KELPO_STANDIN_PORT=0 "$tree/scripts/play"
says "port 0, no display" "presses each alert's first button"
says "port 0, no display" "--press-alerts"
says "port 0, no display" "game: a server answers on port"
says_not "port 0, no display" "127.0.0.1:0/"
expect "display" 0 env DISPLAY=:4711 KELPO_STANDIN_PORT=0 "$tree/scripts/play" --seconds 1
says "display" "game: --server-root http://127.0.0.1:"
says_not "display" "--press-alerts"
expect "display, --headless" 0 env DISPLAY=:4711 KELPO_STANDIN_PORT=0 "$tree/scripts/play" --headless
says "display, --headless" "--headless --press-alerts"
if command -v xvfb-run >/dev/null; then
  expect "virtual display" 0 env KELPO_STANDIN_PORT=0 xvfb-run -a "$tree/scripts/play"
  says "virtual display" "a virtual display that nobody sees"
  says "virtual display" "--press-alerts"
fi

# A port that another server holds: the game never plays against that one.
"$standin" --port 0 >"$work/holder.out" 2>&1 &
holder=$!
held=""
for _ in $(seq 100); do
  held=$(sed -n 's|^kelpo-standin serving http://[^/]*:\([0-9][0-9]*\)/.*|\1|p' "$work/holder.out")
  [ -n "$held" ] && break
  sleep 0.05
done
[ -n "$held" ] || fail "the holding stand-in did not start: $(cat "$work/holder.out")"
expect "port in use" 1 env KELPO_STANDIN_PORT="$held" "$tree/scripts/play"
says "port in use" "cannot listen on 127.0.0.1:$held"
says "port in use" "set KELPO_STANDIN_PORT"
says_not "port in use" "game:"
expect "port not a number" 2 env KELPO_STANDIN_PORT=http "$tree/scripts/play"
says "port not a number" "KELPO_STANDIN_PORT must be a port number"

# The stand-in's own command line.
touch "$work/a-file"
expect "standin --help" 0 "$standin" --help
says "standin --help" "usage: kelpo-standin"
expect "standin --bogus" 2 "$standin" --bogus
says "standin --bogus" "unknown option --bogus"
expect "standin --port" 2 "$standin" --port 70000
says "standin --port" "--port needs a whole number from 0 to 65535"
expect "standin --content" 1 "$standin" --port 0 --content "$work/no-such-folder"
says "standin --content" "the content folder $work/no-such-folder is not there"
expect "standin --state" 1 "$standin" --port 0 --state "$work/a-file/state"
says "standin --state" "the state folder $work/a-file/state cannot be written"

# The game's first runs. Port 9 of loopback: nothing listens there, so the connection is refused.
nowhere=http://127.0.0.1:9/
run() { env -u DISPLAY -u WAYLAND_DISPLAY "$game" --server-root "$nowhere" --fps 1000 "$@"; }
expect "kelpo --bogus" 2 "$game" --bogus
says "kelpo --bogus" "unknown option --bogus"
expect "kelpo --seconds inf" 2 "$game" --seconds inf
says "kelpo --seconds inf" "--seconds needs a finite number above 0"
expect "data folder" 1 run --data "$work/a-file/data"
says "data folder" "the data folder $work/a-file/data cannot be written"
says "data folder" "give another with --data"

mkdir -p "$work/game"
printf 'not settings\n' >"$work/game/settings.txt"
expect "unreachable server" 1 run --data "$work/game" --frames 300
says "unreachable server" "warning: settings file $work/game/settings.txt is damaged"
says "unreachable server" "kept it as $work/game/settings.txt.damaged"
says "unreachable server" "cannot reach the game server: ${nowhere}Kelpo/CDN/cache/VersionLookup.json: "
says "unreachable server" "trying again for up to 45 s"
says "unreachable server" "build/standin/kelpo-standin --port 9"
# The last line gives the same cause as the first warning.
cause=$(sed -n 's|^kelpo: cannot reach the game server: [^ ]*: \(.*\); trying again.*|\1|p' <<<"$out" | head -n 1)
[ -n "$cause" ] || fail "unreachable server: no cause given: $out"
says "unreachable server" "stopped before the game started: "
says "unreachable server" "
  cannot reach ${nowhere}Kelpo/CDN/cache/VersionLookup.json: $cause"
[ "$(cat "$work/game/settings.txt.damaged")" = "not settings" ] || fail "the damaged settings file was not kept"
expect "sound settings" 1 run --data "$work/game" --frames 2
says_not "sound settings" "damaged"

expect "screenshot" 1 run --data "$work/game" --screenshot "$work/no-such-folder/shot.png" --frames 2
says "screenshot" "cannot write the screenshot $work/no-such-folder/shot.png: No such file or directory"

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
