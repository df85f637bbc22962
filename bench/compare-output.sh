#!/usr/bin/env bash
# Compares what two builds of the plug-in compute, through `quorvel-host compare`
# (tools/cli/CompareCommand.cpp: both modules in one process, the same input and the
# same parameter changes, 64-bit buffers): the demo phrase and noise on the defaults,
# the demo phrase through every factory preset and through settings that move each filter
# and phaser frequency, and the full chain of bench/full-chain.args with three parameters
# changing at every block, with and without the limiter and super stereo at the start.
# One-second renders, at 48 kHz in blocks of 512 unless -r and -b say otherwise; -e sends
# the settings as events at the first block instead of flushing them before activation.
#
#   bench/compare-output.sh [-s SECONDS] [-r RATE] [-b BLOCK] [-e] MODULE_A|COMMIT [MODULE_B]
#
# MODULE_A is a built Quorvel.clap or a git commit (built as speed-side-by-side.sh
# does); MODULE_B defaults to this tree's build/release/Quorvel.clap. Prints each case
# and the largest difference relative to the output's peak; exits 1 when a case
# differs by more than 1e-9 of its peak.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=1
common=()
while getopts s:r:b:e opt; do
  case $opt in
    s) seconds=$OPTARG ;;
    r) common+=(--rate "$OPTARG") ;;
    b) common+=(--block "$OPTARG") ;;
    e) common+=(--hand-over events) ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-s SECONDS] [-r RATE] [-b BLOCK] [-e] MODULE_A|COMMIT [MODULE_B]" >&2; exit 2; }

source "$root/bench/modules.sh"
module_a=$(module_for "$1")
module_b=${2:-$(module_for HEAD-tree)}
host=$root/build/release/tools/quorvel-host
full=()
read_full_chain full

echo "A: $module_a"
echo "B: $module_b"
worst=0
failed=0
run_case() { # label, compare arguments...
  local label=$1 line relative
  shift
  line=$("$host" compare "$module_a" "$module_b" --seconds "$seconds" "${common[@]}" "$@")
  printf '%-44s %s\n' "$label" "$line"
  relative=$(sed -n 's/.*, \([0-9.e+-]*\) of the peak$/\1/p' <<<"$line")
  [ -n "$relative" ] || relative=0
  if awk -v r="$relative" 'BEGIN { exit !(r > 1e-9) }'; then failed=1; fi
  worst=$(awk -v a="$worst" -v b="$relative" 'BEGIN { print (b > a) ? b : a }')
}

run_case "defaults, demo phrase"
run_case "defaults, noise" --input noise
while read -r key name; do
  run_case "preset $key ($name)" --preset "$key"
done < <("$host" presets "$module_b" | awk '$1 == "key" { on = 1; next } on && $1 ~ /^[0-9]+$/ && NF > 3 {
  name = $2; for (i = 3; i <= NF && $i != "factory"; ++i) name = name " " $i; print $1, name }')
run_case "high pass frequency moved" --param "high pass frequency=240"
for shape in "low pass" "wide band pass" "narrow band pass"; do
  run_case "cutoff filter moved, $shape" --param "cutoff filter enable=on" --param "cutoff filter shape=$shape" \
    --param "cutoff filter frequency=700" --param "resonance=0.5"
done
for k in 1 2 3; do
  run_case "phaser frequency $k moved" --param "phaser frequency $k=700" --param "phaser feedback=0.9"
done
run_case "every frequency moved, modulated" --param "cutoff filter enable=on" --param "cutoff filter frequency=900" \
  --param "cutoff filter modulation source=LFO 1" --param "cutoff filter modulation strength=0.5" \
  --param "high pass frequency=60" --param "phaser frequency 1=2500" --param "phaser frequency 2=40" \
  --param "phaser frequency 3=9000" --param "phaser frequency 1 modulation source=env follower" \
  --param "brickwall limit=off"
for input in demo noise; do
  run_case "full chain, changes every block, $input" "${full[@]}" --automate --tempo 128 --input "$input"
  run_case "  the same, limiter off" "${full[@]}" --automate --tempo 128 --input "$input" \
    --param "brickwall limit=off"
  run_case "  the same, starting without super stereo" "${full[@]}" --automate --tempo 128 --input "$input" \
    --param "brickwall limit=off" --param "phaser super stereo=off" --param "chorus super stereo=off"
done
echo "largest difference: $worst of the peak"
exit "$failed"
