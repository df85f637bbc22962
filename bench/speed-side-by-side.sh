#!/usr/bin/env bash
# Times two builds of the plug-in side by side in one run: the full chain on noise and
# on silence, and the defaults on noise, at blocks of 32, 512 and 4096 frames. The two
# modules run in turn (A B A B ...) so that a machine whose speed drifts slows both
# alike; each figure is the median of the repetitions, in ns per stereo frame: of the
# audio thread's CPU time (which other work on a shared machine disturbs least) and of
# wall time. Every run is pinned to one processor (the last one, or -c CPU): on a
# virtual machine a thread that wanders between processors runs at one of several
# speeds, which moved single figures by up to half.
#
#   bench/speed-side-by-side.sh [-n REPS] [-s SECONDS] [-c CPU] MODULE_A|COMMIT [MODULE_B]
#
# MODULE_A is a built Quorvel.clap or a git commit, which is built (Release) in a
# scratch folder first (bench/modules.sh); MODULE_B defaults to this tree's
# build/release/Quorvel.clap.
# The timing runs through this tree's quorvel-host (tools/cli/BenchCommand.cpp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reps=5
seconds=2
cpu=$(($(nproc) - 1))
while getopts n:s:c: opt; do
  case $opt in
    n) reps=$OPTARG ;;
    s) seconds=$OPTARG ;;
    c) cpu=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n REPS] [-s SECONDS] [-c CPU] MODULE_A|COMMIT [MODULE_B]" >&2; exit 2; }

source "$root/bench/modules.sh"
module_a=$(module_for "$1")
module_b=${2:-$(module_for HEAD-tree)}
host=$root/build/release/tools/quorvel-host
full=()
read_full_chain full

ns_per_frame() { # module, block, input, extra arguments...: "cpu wall"
  local module=$1 block=$2 input=$3
  shift 3
  taskset -c "$cpu" "$host" bench "$module" --block "$block" --input "$input" --seconds "$seconds" "$@" |
    awk '/ns per frame/ { wall = $1 } /CPU time per frame/ { cpu = $1 } END { print cpu, wall }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "A: $module_a"
echo "B: $module_b"
echo "median of $reps runs of ${seconds} s of audio each on processor $cpu, ns per stereo frame at 48 kHz"
printf '%-16s %6s %9s %9s %7s   %9s %9s %7s\n' case block "A cpu" "B cpu" B/A "A wall" "B wall" B/A
for case in full-noise full-silence defaults-noise; do
  for block in 32 512 4096; do
    args=()
    input=noise
    [[ $case == full-* ]] && args=("${full[@]}")
    [[ $case == *-silence ]] && input=silence
    a=() b=()
    for ((r = 0; r < reps; ++r)); do
      a+=("$(ns_per_frame "$module_a" "$block" "$input" "${args[@]}")")
      b+=("$(ns_per_frame "$module_b" "$block" "$input" "${args[@]}")")
    done
    col() { printf '%s\n' "${@:2}" | cut -d' ' -f"$1" | median; }
    ac=$(col 1 "${a[@]}") bc=$(col 1 "${b[@]}") aw=$(col 2 "${a[@]}") bw=$(col 2 "${b[@]}")
    printf '%-16s %6s %9.1f %9.1f %7.3f   %9.1f %9.1f %7.3f\n' "$case" "$block" "$ac" "$bc" \
      "$(echo "$bc / $ac" | bc -l)" "$aw" "$bw" "$(echo "$bw / $aw" | bc -l)"
  done
done
