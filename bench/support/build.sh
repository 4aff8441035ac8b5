# Sourced by the bench scripts: sets build to the build folder (the first argument, or the
# repository's build/) and checks that it holds what a script runs.
repository="$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")"
script="bench/$(basename "$0")"
build="$(realpath -m "${1:-$repository/build}")"

fail() {
  echo "$script: $*" >&2
  exit 1
}

# Ends the script, saying how to build them, when the benchmark it runs (the first argument) or
# the files of the programs' run folder it needs (the others) are not in the build folder.
require_built() {
  local target=$1
  shift
  local file
  for file in "bench/$target" "$@"; do
    [ -e "$build/$file" ] && continue
    local command="cmake --build $build --target $target programs"
    [ "$build" != "$repository/build" ] || command="bash setup.sh $target programs"
    fail "$build/$file is not built (bash play.sh builds only the programs); build what this needs with: $command"
  done
}
