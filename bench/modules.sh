# Shared by speed-side-by-side.sh and compare-output.sh (sourced, not run).
#
# module_for ARG: prints the path of a Quorvel.clap for ARG, which is a built module,
# HEAD-tree (this tree's build/release, built when missing) or a git commit, which is
# exported and built (Release, module only) once into a scratch folder.
module_for() {
  local arg=$1 commit scratch
  if [ "$arg" = HEAD-tree ]; then
    if [ ! -f "$root/build/release/Quorvel.clap" ] || [ ! -x "$root/build/release/tools/quorvel-host" ]; then
      cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
      cmake --build "$root/build/release" -j4 --target Quorvel quorvel-host >/dev/null
    fi
    echo "$root/build/release/Quorvel.clap"
    return
  fi
  if [ -f "$arg" ]; then
    echo "$arg"
    return
  fi
  commit=$(git -C "$root" rev-parse --short "$arg")
  scratch=${TMPDIR:-/tmp}/quorvel-build-$commit
  if [ ! -f "$scratch/build/Quorvel.clap" ]; then
    rm -rf "$scratch" && mkdir -p "$scratch"
    git -C "$root" archive "$commit" | tar -x -C "$scratch"
    cmake -S "$scratch" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF \
      -DQUORVEL_BUILD_BENCH=OFF >/dev/null
    cmake --build "$scratch/build" -j4 --target Quorvel >/dev/null
  fi
  echo "$scratch/build/Quorvel.clap"
}

# read_full_chain NAME: fills the array NAME with bench/full-chain.args, one argument a
# line, without blank lines and comments.
read_full_chain() {
  local -n into=$1
  local line
  while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] || into+=("$line")
  done <"$root/bench/full-chain.args"
}
