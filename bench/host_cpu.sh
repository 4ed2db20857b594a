#!/usr/bin/env bash
# What the plug-in costs in a real host, as a user runs it: jalv's GTK front
# end (jalv.gtk3) with the editor embedded, on a private Xvfb display, as a
# client of a private dummy JACK server at 48 kHz and 256 frames. Each case
# runs for a while, then the CPU time of jalv's GUI thread (its main thread,
# where the embedded editor's messages, timers and painting run) and of the
# whole jalv process is read from /proc over the measured seconds.
#
# The still-ui cases run a plug-in whose embedded UI draws nothing after its
# first picture and only answers the host's idle calls: the host's own cost
# of an embedded editor, the floor under every editor case.
#
# A benchmark, not a test: ctest does not run it. Needs the LV2 plug-in,
# pink_noise_jack and still_ui built in BUILD (default: build):
#   cmake --build build --target Emberline_LV2 pink_noise_jack still_ui
#   bench/host_cpu.sh [--build DIR] [--seconds N] [--runs N] [--settle N] [CASE...]
# CASEs (default: all): modern-live-600 modern-live-1200 modern-silence-600
# modern-silence-1200 vintage-audio-600 vintage-audio-1200 still-ui-600
# still-ui-1200 generic-controls no-editor. Prints a Markdown table, one line
# per case with the range over the runs.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/private_shm.sh" "$0" "$@"
build="$root/build"
seconds=20
runs=3
settle=5
cases=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --settle) settle="$2"; shift 2 ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) cases+=("$1"); shift ;;
  esac
done
[ ${#cases[@]} -gt 0 ] || cases=(modern-live-600 modern-live-1200 modern-silence-600 modern-silence-1200
                                 vintage-audio-600 vintage-audio-1200 still-ui-600 still-ui-1200
                                 generic-controls no-editor)
for n in "$seconds" "$runs" "$settle"; do
  [[ "$n" =~ ^[0-9]+$ ]] && [ "$n" -gt 0 ] || { echo "--seconds, --runs and --settle take whole numbers above 0" >&2; exit 2; }
done

bundles="$build/plugin/Emberline_artefacts/Release/LV2"
noise="$build/bench/pink_noise_jack"
uri="https://ashgroveplugins.com/plugins/emberline"
still_bundles="$build/bench/lv2"
still_uri="urn:corvane:bench:still-ui"
[ -f "$bundles/CorvaneModel Emberline.lv2/manifest.ttl" ] || { echo "no LV2 plug-in in $bundles: build Emberline_LV2 first" >&2; exit 1; }
[ -x "$noise" ] || { echo "no $noise: build pink_noise_jack first" >&2; exit 1; }
[ -f "$still_bundles/still_ui.lv2/manifest.ttl" ] || { echo "no $still_bundles/still_ui.lv2: build still_ui first" >&2; exit 1; }
for tool in jalv jalv.gtk3 jackd jack_wait jack_lsp jack_connect Xvfb xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done

source "$root/scripts/lib/scratch.sh"
give_up() { echo "host_cpu: $*" >&2; for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }; done; exit 1; }

# A display and a JACK server of our own. The pointer rests at the screen's
# centre, beside jalv's window (at the top left, 1225 pixels high at most),
# as a user's pointer does while the editor is merely open: over the editor
# its tooltips would watch it.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for ((i = 0; i < 100; ++i)); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || give_up "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

export JACK_DEFAULT_SERVER="emberline-bench-$$"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 -C 2 -P 2 > "$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait --wait --timeout 10 > /dev/null 2>&1 || give_up "the dummy JACK server did not start"

"$noise" pink -12 > "$work/noise.log" 2>&1 &
pids+=($!)

export LV2_PATH="$bundles:$still_bundles"
clock_ticks="$(getconf CLK_TCK)"

# The plug-in's saved state as its LV2 wrapper stores it (JUCE's binary XML
# block in JUCE's own base64 form), holding only the editor's width.
write_state() {
  local dir="$1" width="$2"
  mkdir -p "$dir"
  local xml="<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<Parameters uiEditorWidth=\"$width\" stateVersion=\"1\"/>"
  local size=${#xml} text
  # The block: a magic number and the text's length (little-endian 32-bit
  # words), the text and its terminating zero; then JUCE's base64, which
  # takes the bits from the lowest of each byte up: "SIZE.CHARACTERS".
  text="$({ printf '\x56\x43\x32\x21'
            printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((size & 255)) $((size >> 8 & 255)) $((size >> 16 & 255)) $((size >> 24)))"
            printf '%s\0' "$xml"; } | od -An -v -tu1 | awk '
    BEGIN { table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+" }
    { for (i = 1; i <= NF; ++i) { bits += $i * 2 ^ held; held += 8; ++bytes
        while (held >= 6) { out = out substr(table, bits % 64 + 1, 1); bits = int(bits / 64); held -= 6 } } }
    END { if (held > 0) out = out substr(table, bits % 64 + 1, 1); print bytes "." out }')"
  cat > "$dir/manifest.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<state.ttl> a pset:Preset ; lv2:appliesTo <$uri> ; rdfs:seeAlso <state.ttl> .
TTL
  cat > "$dir/state.ttl" <<TTL
@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
<> a pset:Preset ; lv2:appliesTo <$uri> ;
  state:state [ <$uri:StateString> "$text" ] .
TTL
}

# The skin choice where the editor reads it, in a home of the case's own.
write_home() {
  local home="$1" skin="$2"
  mkdir -p "$home/config/Ashgrove Plugins"
  local vintage=0
  [ "$skin" = vintage ] && vintage=1
  cat > "$home/config/Ashgrove Plugins/CorvaneModel Emberline.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="vintageSkin" val="$vintage"/>
</PROPERTIES>
XML
}

# The client's audio input ports (their names hold no spaces).
audio_inputs() {
  jack_lsp -t -p | awk -v client="$1:" '
    function flush() { if (name != "" && input && audio) print name }
    /^[^\t]/ { flush(); name = index($0, client) == 1 ? $0 : ""; input = 0; audio = 0; next }
    /properties:.*input/ { input = 1 }
    /audio/ { audio = 1 }
    END { flush() }'
}

thread_ns() { awk '{ print $1 }' "/proc/$1/task/$1/schedstat"; }
process_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

# Runs one case once; prints "GUI% PROCESS%" (GUI% is - without an editor).
measure() {
  local name="$1" skin="$2" width="$3" audio="$4" ui="$5"
  local dir="$work/$name" client="emberline-bench"
  rm -rf -- "$dir"
  write_home "$dir/home" "$skin"
  write_state "$dir/state" "$width"
  local command=() plugin="$uri"
  case "$ui" in
    editor) command=(jalv.gtk3 --load "$dir/state" --jack-name "$client") ;;
    still) command=(env "EMBERLINE_STILL_UI_SIDE=$width" jalv.gtk3 --jack-name "$client"); plugin="$still_uri" ;;
    generic) command=(jalv.gtk3 --generic-ui --load "$dir/state" --jack-name "$client") ;;
    none) command=(jalv -l "$dir/state" -n "$client") ;;
  esac
  # The console host reads commands until its input ends: it gets an input
  # that never does, a pipe this script holds open for writing.
  mkfifo "$dir/input"
  local input
  exec {input}<> "$dir/input"
  HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" "${command[@]}" -x "$plugin" \
    <&"$input" > "$work/jalv.log" 2>&1 &
  local host=$!
  exec {input}>&-
  pids+=("$host")
  for ((i = 0; i < 100; ++i)); do jack_lsp 2>/dev/null | grep -q "^$client:" && break; sleep 0.2; done
  jack_lsp 2>/dev/null | grep -q "^$client:" || give_up "jalv did not join the JACK graph ($name)"
  if [ "$audio" = pink ]; then
    local port
    for port in $(audio_inputs "$client"); do
      jack_connect pink:out "$port" || give_up "could not connect the noise to $port"
    done
  fi
  sleep "$settle"
  if [ "$ui" = editor ] || [ "$ui" = still ]; then
    xwininfo -root -tree | grep -q " ${width}x${width}+" || give_up "no window of the editor's ${width} x ${width} pixels ($name)"
  fi

  local gui0 proc0 gui1 proc1 start end
  start="$(date +%s.%N)"
  gui0="$(thread_ns "$host")"
  proc0="$(process_ticks "$host")"
  sleep "$seconds"
  gui1="$(thread_ns "$host")"
  proc1="$(process_ticks "$host")"
  end="$(date +%s.%N)"
  kill "$host"
  wait "$host" 2>/dev/null || true

  awk -v g0="$gui0" -v g1="$gui1" -v p0="$proc0" -v p1="$proc1" -v t0="$start" -v t1="$end" \
      -v hz="$clock_ticks" -v ui="$ui" 'BEGIN {
    wall = t1 - t0
    gui = ui == "none" ? "-" : sprintf ("%.2f", 100 * (g1 - g0) / 1e9 / wall)
    printf "%s %.2f\n", gui, 100 * (p1 - p0) / hz / wall
  }'
}

range() { sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { print (low == high ? low : low "–" high) }'; }

echo "| case | GUI thread, % of one core | whole jalv process, % of one core |"
echo "|---|---|---|"
for name in "${cases[@]}"; do
  case "$name" in
    modern-live-600) spec=(modern 600 pink editor) ;;
    modern-live-1200) spec=(modern 1200 pink editor) ;;
    modern-silence-600) spec=(modern 600 silence editor) ;;
    modern-silence-1200) spec=(modern 1200 silence editor) ;;
    vintage-audio-600) spec=(vintage 600 pink editor) ;;
    vintage-audio-1200) spec=(vintage 1200 pink editor) ;;
    still-ui-600) spec=(- 600 pink still) ;;
    still-ui-1200) spec=(- 1200 pink still) ;;
    generic-controls) spec=(modern 600 pink generic) ;;
    no-editor) spec=(modern 600 pink none) ;;
    *) echo "unknown case $name" >&2; exit 2 ;;
  esac
  results=()
  for ((run = 0; run < runs; ++run)); do
    results+=("$(measure "$name" "${spec[@]}")")
  done
  gui="$(printf '%s\n' "${results[@]}" | awk '{ print $1 }')"
  [ "${spec[3]}" = none ] && gui="—" || gui="$(range <<< "$gui")"
  proc="$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | range)"
  echo "| $name | $gui | $proc |"
done
