# The Windows path of a file as Wine's Z: drive (the root of the file system) shows it. Made here
# rather than with winepath, which starts a wineserver of its own and, right after one was
# stopped (as for a change of DPI or code page), may print nothing. Sourced; needs WINEPREFIX.
windows_path() {
  local path
  path=$(realpath -m "$1")
  if [ "$(readlink "$WINEPREFIX/dosdevices/z:")" != / ]; then
    echo "windows_path: Wine's drive Z: in $WINEPREFIX is not the root of the file system" >&2
    return 1
  fi
  printf 'Z:%s\n' "${path//\//\\}"
}
