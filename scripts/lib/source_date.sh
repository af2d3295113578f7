# The time every artefact carries, in the environment as SOURCE_DATE_EPOCH for the tools that
# write one: the caller's SOURCE_DATE_EPOCH, or else the time of the last commit, as the CMake
# build takes it (cmake/reproducible.cmake). Sourced by the packaging scripts at the top of the
# tree.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
    echo "${0##*/}: no git history to take the source's time from: set SOURCE_DATE_EPOCH" >&2
    exit 2
  fi
fi
export SOURCE_DATE_EPOCH
