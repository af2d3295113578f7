# Sourced by scripts/test-windows and scripts/bench: Wine in a scratch prefix, on its own virtual
# X server with a window manager, with a Japanese locale and the IPA fonts standing in for the
# fonts the layout names. Everything it starts is stopped when the sourcing script exits.

# Sourced after scripts/deps.sh. Wine takes its ANSI code page from the locale: Japanese, so
# Shift_JIS files read as such.
perimo_wine_session() {
  perimo_make_japanese_locale
  wine_scratch=$(mktemp -d /tmp/perimo-wine.XXXXXX)
  wine_xvfb_pid= wine_wm_pid=
  trap perimo_wine_session_end EXIT

  exec 3>"$wine_scratch/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$wine_scratch/display" ] && break; sleep 0.1; done
  exec 3>&-
  export DISPLAY=":$(cat "$wine_scratch/display")"
  icewm >/dev/null 2>&1 &
  wine_wm_pid=$!

  export WINEPREFIX="$wine_scratch/prefix" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  wine wineboot --init >/dev/null 2>&1
  # The fonts the layout names, and the system's Japanese fonts, as the IPA fonts; Wine draws the
  # title bars itself so that they show Japanese too.
  {
    printf '\xff\xfe'
    iconv -f UTF-8 -t UTF-16LE <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"MS PGothic"="IPAPGothic"
"MS Gothic"="IPAGothic"
"MS UI Gothic"="IPAPGothic"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="N"
REG
  } >"$wine_scratch/fonts.reg"
  wine regedit /S "$(winepath -w "$wine_scratch/fonts.reg" 2>/dev/null)" >/dev/null 2>&1
  wineserver -w
}

# The display's DPI as Wine reports it (96 is 100%); programs started after this see it.
perimo_wine_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

perimo_wine_session_end() {
  wineserver -k 2>/dev/null || true
  [ -n "$wine_wm_pid" ] && kill "$wine_wm_pid" 2>/dev/null || true
  [ -n "$wine_xvfb_pid" ] && kill "$wine_xvfb_pid" 2>/dev/null || true
  rm -rf "$wine_scratch"
}
