#!/usr/bin/env bash
# Checks that the plug-in bundles carry the maker's details where hosts read
# them: the VST3 module info, the LV2 metadata files and what lilv (the LV2
# hosts' library) makes of them; that the LV2 description gives the gains and
# Hysteresis the units hosts' generic views show; and that the LV2 schemas'
# checker finds no error in it.
# Usage: check_plugin_metadata.sh VST3_BUNDLE LV2_BUNDLE LV2_URI WEBSITE EMAIL
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 VST3_BUNDLE LV2_BUNDLE LV2_URI WEBSITE EMAIL" >&2; exit 2; }
vst3="$1" lv2="$2" uri="$3" website="$4" email="$5"
vendor="Ashgrove Plugins"

failures=0
fail() { printf 'FAIL: %s\n' "$*" >&2; failures=$((failures + 1)); }
# expect_text WHAT TEXT EXPECTED: TEXT holds EXPECTED verbatim.
expect_text() { grep -qF -- "$3" <<<"$2" || fail "$1 lacks: $3"; }

moduleinfo="$vst3/Contents/Resources/moduleinfo.json"
if [ -f "$moduleinfo" ]; then
  # One line, no blanks after the colons, so the keys read the same however
  # the file is laid out.
  info="$(tr -d '\n' < "$moduleinfo" | sed 's/"[[:space:]]*:[[:space:]]*/":/g')"
  expect_text "$moduleinfo" "$info" "\"Vendor\":\"$vendor\""
  expect_text "$moduleinfo" "$info" "\"URL\":\"$website\""
  expect_text "$moduleinfo" "$info" "\"E-Mail\":\"$email\""
else
  fail "no VST3 module info at $moduleinfo"
fi

# The maintainer's homepage and mailbox are IRIs: a bare address would read
# as a file name relative to the bundle.
ttl="$(cat "$lv2"/*.ttl 2>/dev/null || true)"
[ -n "$ttl" ] || fail "no .ttl files in $lv2"
expect_text "LV2 metadata" "$ttl" "foaf:name \"$vendor\""
expect_text "LV2 metadata" "$ttl" "foaf:homepage <$website>"
expect_text "LV2 metadata" "$ttl" "foaf:mbox <mailto:$email>"
expect_text "LV2 manifest" "$(cat "$lv2/manifest.ttl" 2>/dev/null)" "<$uri>"

if command -v lv2info >/dev/null; then
  # lilv searches only LV2_PATH (absolute), so nothing installed elsewhere
  # interferes.
  shown="$(LV2_PATH="$(cd "$(dirname "$lv2")" && pwd)" lv2info "$uri" 2>&1)" || fail "lv2info cannot read $uri from $lv2: $shown"
  shown="$(sed 's/[[:space:]]\{1,\}/ /g' <<<"$shown")"
  expect_text "lv2info" "$shown" "Author: $vendor"
  expect_text "lv2info" "$shown" "Author Email: mailto:$email"
  expect_text "lv2info" "$shown" "Author Homepage: $website"
else
  fail "lv2info is missing: install lilv-utils (scripts/setup.sh does)"
fi

# Read as RDF with serd, the Turtle reader under lilv: lv2info lists a
# plug-in's ports, and JUCE describes the parameters as lv2:Parameter
# resources instead. Exactly the gains and Hysteresis have a unit.
if command -v serdi >/dev/null; then
  triples="$(serdi -q -i turtle -o ntriples "$lv2/dsp.ttl" 2>&1)" || fail "serd cannot read $lv2/dsp.ttl: $triples"
  units="http://lv2plug.in/ns/extensions/units#"
  for entry in inputGain:db outputGain:db crossover:pc; do
    grep -qxF "<$uri:${entry%%:*}> <${units}unit> <${units}${entry#*:}> ." <<<"$triples" \
      || fail "dsp.ttl does not give the parameter ${entry%%:*} the unit units:${entry#*:}"
  done
  count="$(grep -cF "> <${units}unit> " <<<"$(grep -F "<$uri:" <<<"$triples")" || true)"
  [ "$count" -eq 3 ] || fail "dsp.ttl gives $count parameters a unit, not the three gains and Hysteresis"
else
  fail "serdi is missing: install serdi (scripts/setup.sh does)"
fi

# The LV2 schemas' own checker (lv2_validate, with sord_validate) finds no
# error in the bundle's metadata. It is given the files by their plain names:
# it passes its arguments on unquoted, and the bundle's name holds a space.
if command -v lv2_validate >/dev/null && command -v sord_validate >/dev/null; then
  report="$(cd "$lv2" && lv2_validate manifest.ttl dsp.ttl ui.ttl 2>&1)" || true
  grep -q '^Found 0 errors among' <<<"$report" && ! grep -q '^error:' <<<"$report" \
    || fail "lv2_validate finds errors in $lv2: $(grep -A3 '^error:\|^Found' <<<"$report")"
else
  fail "lv2_validate is missing: install lv2-dev and sordi (scripts/setup.sh does)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "plug-in metadata: vendor, website and contact present in VST3 and LV2; LV2 units on the gains and Hysteresis; lv2_validate finds no error"
