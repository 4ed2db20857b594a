#!/usr/bin/env bash
# The Standalone as a JACK client: a private JACK server with the dummy
# back-end (no sound card), the Standalone started against it from a settings
# file that chooses JACK, a metronome connected to its input with
# jack_connect, and its output recorded beside the metronome. The Standalone
# must register its four ports under its own name, the recorded output must
# carry the metronome's clicks changed by the plug-in, and the settings file
# must still choose JACK after the Standalone quits.
# Runs without a display: the Standalone then plays windowless.
# Usage: check_jack_round_trip.sh STANDALONE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 STANDALONE" >&2; exit 2; }
standalone="$1"
source "$(dirname "$0")/../../scripts/lib/private_shm.sh" "$0" "$@"
client="CorvaneModel Emberline"
metro=emberline-test-metro
rate=48000

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
failures=0
fail() { printf 'FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }
give_up() { printf 'FAIL: %s\n' "$*" >&2; for log in "$work"/*.log; do echo "--- $log" >&2; cat "$log" >&2; done; exit 1; }

# A server of its own, found by name through JACK_DEFAULT_SERVER by every
# client started below; no D-Bus device reservation, no display.
export JACK_DEFAULT_SERVER="emberline-test-$$"
export JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$XDG_CONFIG_HOME"

jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p 256 -C 2 -P 2 > "$work/jackd.log" 2>&1 &
pids+=($!)
if ! jack_wait --wait --timeout 10 > "$work/jack_wait.log" 2>&1; then
  # Only where no /dev/shm of our own could be had: a registry that others
  # have filled is the machine's state, not the Standalone's fault.
  if grep -q "Too many servers already active" "$work/jackd.log"; then
    echo "SKIP: the system's JACK registry is full and no /dev/shm of our own could be made" >&2
    exit 77
  fi
  give_up "the dummy JACK server did not start"
fi

# waits up to 20 s for a port to appear
wait_for_port() {
  local i
  for ((i = 0; i < 100; ++i)); do
    jack_lsp 2>/dev/null | grep -qxF -- "$1" && return 0
    sleep 0.2
  done
  return 1
}

# JACK chosen in the Standalone's settings as its Audio/MIDI settings save it,
# with the input unmuted (it starts muted against feedback loops).
settings="$XDG_CONFIG_HOME/$client.settings"
cat > "$settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="$rate.0" audioDeviceBufferSize="256"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
XML

"$standalone" > "$work/standalone.log" 2>&1 &
app=$!
pids+=("$app")
wait_for_port "$client:out_2" || give_up "the Standalone registered no JACK ports"
ports="$(jack_lsp | grep -F "$client:" | sort | tr '\n' ' ')"
[ "$ports" = "$client:in_1 $client:in_2 $client:out_1 $client:out_2 " ] \
  || fail "the Standalone's ports are '$ports', not in_1, in_2, out_1 and out_2 under its own name"

jack_metro --name "$metro" --bpm 600 --frequency 440 --amplitude 0.5 --duration 40 > "$work/metro.log" 2>&1 &
pids+=($!)
wait_for_port "$metro:600_bpm" || give_up "the metronome did not start"
jack_connect "$metro:600_bpm" "$client:in_1" || fail "jack_connect could not connect the metronome to in_1"
jack_connect "$metro:600_bpm" "$client:in_2" || fail "jack_connect could not connect the metronome to in_2"
jack_lsp --connections "$client:in_1" | grep -qF "$metro:600_bpm" || fail "in_1 is not connected to the metronome"

# Two seconds of the metronome (left) and the Standalone's output (right), as
# 16-bit samples.
recording="$work/round-trip.wav"
timeout 20 jack_rec -f "$recording" -d 2 -b 16 "$metro:600_bpm" "$client:out_1" > "$work/jack_rec.log" 2>&1 \
  || give_up "jack_rec could not record the Standalone's output"

# The samples follow the data chunk's id and length.
data_at="$(grep -obUaF data "$recording" | head -1 | cut -d: -f1)"
[ -n "$data_at" ] || give_up "the recording has no data chunk"
read -r frames in_peak out_peak difference < <(od -An -v -t d2 -w4 -j $((data_at + 8)) "$recording" | awk '
  function abs(v) { return v < 0 ? -v : v }
  NF == 2 { n++; if (abs($1) > a) a = abs($1); if (abs($2) > b) b = abs($2); d += abs($2 - $1) }
  END { printf "%d %d %d %d\n", n, a, b, d }')
[ "$frames" -ge $((rate * 3 / 2)) ] || fail "the recording holds $frames frames, not two seconds' worth"
# The clicks arrive at half scale; the plug-in's output is neither silent
# nor the input passed through (it colours and delays it).
[ "$in_peak" -gt 8000 ] || fail "the metronome's clicks were not recorded (peak $in_peak of 32767)"
[ "$out_peak" -gt 1000 ] || fail "no processed audio arrived from the Standalone (peak $out_peak of 32767)"
[ "$difference" -gt $((frames * 10)) ] || fail "the Standalone's output is the metronome unchanged"

# Quit as from the desktop; the settings it writes keep the chosen back-end.
kill -INT "$app"
for ((i = 0; i < 100; ++i)); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the Standalone did not quit within 10 s of SIGINT"
wait "$app" || fail "the Standalone ended with status $? after SIGINT"
grep -q 'deviceType="JACK"' "$settings" || fail "the settings no longer choose JACK: $(cat "$settings")"

if [ "$failures" -ne 0 ]; then
  for log in "$work"/*.log; do echo "--- $log" >&2; cat "$log" >&2; done
  exit 1
fi
echo "JACK: the Standalone's ports $ports carried the metronome through the plug-in (peak $out_peak); the settings keep JACK"
