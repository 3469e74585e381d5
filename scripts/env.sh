# Sourced by the scripts: the environment for builds and headless runs.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
export QTWEBENGINE_DISABLE_SANDBOX=1
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${MAROVEL_BUILD_DIR:-$ROOT/build}
# Paths relative to the clone in the compiler cache, so another clone or worktree (CI's among
# them) reuses what this one compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# Room for the three builds (Linux, sanitizers, Windows) of several clones: the default 5 GB would
# evict one clone's objects while another builds.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# Built things kept outside the clone (the Windows libraries), shared by every clone and CI on this
# machine.
export MAROVEL_CACHE=${MAROVEL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/marovel}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs=$(nproc 2>/dev/null || echo 2)

configure_and_build() {  # build-dir [cmake options...]
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# Runs a stage of a script and reports its wall time and the CPU time of everything it started, so
# that the cost of each stage shows in every run's log.
stage() {  # name command...
  local name=$1; shift
  local TIMEFORMAT="stage $name: %0R s wall, %0U s user + %0S s system CPU"
  time "$@"
}
