# Wine in a scratch prefix on the private desktop of desktop.sh, with a Japanese locale and the
# IPA fonts standing in for the fonts the layout names. Sourced by scripts/test-windows and
# scripts/bench after scripts/deps.sh; everything it starts is stopped when the sourcing script
# exits.
source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"
source "$(dirname "${BASH_SOURCE[0]}")/windows_path.sh"

perimo_wine_session() {
  # Wine takes its ANSI code page from the locale: Japanese, so Shift_JIS files read as such.
  perimo_make_japanese_locale
  # The Windows tests have a larger screen than the X11 ones.
  screen_w=1280 screen_h=1024
  start_desktop
  trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT

  export WINEPREFIX="$scratch/prefix" WINEARCH=win64 WINEDEBUG=-all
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
  } >"$scratch/fonts.reg"
  local fonts
  fonts=$(windows_path "$scratch/fonts.reg")
  wine regedit /S "$fonts" >/dev/null 2>&1
  wineserver -w
}

# The display's DPI as Wine reports it (96 is 100%); programs started after this see it.
perimo_wine_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
