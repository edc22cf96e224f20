#!/usr/bin/env bash
# The game as a player's machine gets it: unpacks the Debian package that
# `cmake --workflow --preset package` built into a temporary root, checks the tree, its desktop
# metadata and what the package says of itself (lintian included), and plays a short game with
# the installed executable from outside the source tree, with nothing in its environment
# pointing back here.
#   tools/package_test.sh [PACKAGE.deb]     (default: the newest build/package/hitroom_*.deb)
# Exit 77 (ctest's skip) when no package has been built; 1 when a check fails.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls -t "$src"/build/package/hitroom_*.deb 2>/dev/null | head -n 1 || true)}
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "no package to test: build it with  cmake --workflow --preset package"
  exit 77
fi
echo "package: $deb"

work=$(mktemp -d /tmp/hitroom-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/games/hitroom
share=$root/usr/share
data=$share/games/hitroom
app_id=org.hitroom.hitroom
desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml

failed=0
check() { # WHAT COMMAND...: runs the command, reports, counts a failure
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

# A PNG's width and height from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}
icons_ok() {
  local s
  for s in 16 22 24 32 48 64 128 256 512; do
    local f=$share/icons/hicolor/${s}x${s}/apps/hitroom.png
    [ "$(png_size "$f" 2>/dev/null)" = "${s}x${s}" ] || { echo "  $f is not a ${s}x${s} PNG"; return 1; }
  done
}
check "the executable is usr/games/hitroom" test -x "$bin"
check "the content is the source tree's, whole, in usr/share/games/hitroom" diff -r "$src/content" "$data/content"
check "the icon at every hicolor size" icons_ok

check "the desktop entry validates" desktop-file-validate "$desktop"
check "the AppStream metadata validates" appstreamcli validate --no-net "$metainfo"
exec_ok() {
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  grep -qx 'Categories=Game;.*' "$desktop" || { echo "  not in the Game category"; return 1; }
  case $exec in
    /*) [ "$exec" = /usr/games/hitroom ] ;;
    *) [ "$exec" = hitroom ] ;;
  esac || { echo "  Exec names \"$exec\", not the installed binary"; return 1; }
  [ -x "$root/usr/games/$(basename "$exec")" ] || { echo "  no usr/games/$exec in the package"; return 1; }
  [ -f "$share/icons/hicolor/48x48/apps/$icon.png" ] || { echo "  no icon \"$icon\""; return 1; }
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    { echo "  the metadata launches another entry"; return 1; }
}
check "the entry's Exec names the installed binary, its Icon an installed icon" exec_ok

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depends_ok() {
  local p names
  for p in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libbullet libsqlite3-0 libstb0 \
           fonts-dejavu-core libgl1 libegl1 libgles2; do
    [[ ", $depends" == *", $p"* ]] || { echo "  no $p"; return 1; }
  done
  # Mesa comes in through GLVND's own dependencies; a package named twice is a slip.
  names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
  ! grep -q mesa <<<"$names" || { echo "  names Mesa's packages itself"; return 1; }
  [ -z "$(sort <<<"$names" | uniq -d)" ] || { echo "  names $(sort <<<"$names" | uniq -d | xargs) twice"; return 1; }
}
check "the package depends on the linked libraries, the font and what SDL opens by name, once each" depends_ok

# What is compiled in from other packages is named, and the licence is shipped.
static=$(dpkg-deb -f "$deb" Static-Built-Using)
echo "Static-Built-Using: $static"
static_ok() {
  local imgui
  imgui="imgui (= $(dpkg-query -W -f='${source:Version}' libimgui-dev))"
  [[ ", $static," == *", $imgui,"* ]] || { echo "  no $imgui"; return 1; }
}
check "Static-Built-Using names Dear ImGui at the version built with" static_ok
copyright_ok() {
  local c=$share/doc/hitroom/copyright
  head -1 "$c" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
    grep -qx 'License: MIT' "$c" && grep -q 'Omar Cornut' "$c" && grep -q 'Sean Barrett' "$c" ||
    { echo "  $c is not the DEP-5 MIT copyright naming Dear ImGui and stb"; return 1; }
  [ -f "$share/doc/hitroom/changelog.gz" ] || { echo "  no changelog"; return 1; }
}
check "usr/share/doc/hitroom holds the DEP-5 copyright and the changelog" copyright_ok
description_ok() {
  local want got
  want="$(cat "$src/packaging/summary.txt") $(cat "$src/packaging/description.txt")"
  got=$(dpkg-deb -f "$deb" Description)
  [ "$(xargs <<<"$got")" = "$(xargs <<<"$want")" ] ||
    { echo "  debian/control's description is not packaging/summary.txt and description.txt"; return 1; }
}
check "the package's description is the one the metadata and man page have" description_ok

# Lintian, pedantic: nothing worse than an info, but for the placeholder maintainer address
# (the project has no address yet).
lintian_ok() {
  local out
  out=$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1) || true
  [ -z "$out" ] || echo "$out" | sed 's/^/  /'
  ! grep -E '^[EW]: ' <<<"$out" | grep -vE ' (bogus-mail-host|bogus-mail-host-in-debian-changelog)( |$)' |
    grep -q . || { echo "  lintian finds errors or warnings"; return 1; }
}
check "lintian --pedantic: no error or warning but the placeholder address" lintian_ok

nothing_from_build_ok() {
  ! grep -qaF "$src" "$bin" || { echo "  the executable names $src"; return 1; }
  ! readelf -d "$bin" | grep -qE 'RPATH|RUNPATH' || { echo "  the executable has a library search path"; return 1; }
}
check "the executable names nothing of the source or build tree" nothing_from_build_ok

# Run as a player's shell would: another folder, a clean environment, no display.
play=$work/play
mkdir -p "$play/home"
run() { # ARGS...: the installed game, in $play, output in $play/out, exit code in $play/code
  local code=0
  (cd "$play" && env -i PATH=/usr/bin:/bin HOME="$play/home" SDL_AUDIODRIVER=dummy "$bin" "$@") \
    >"$play/out" 2>&1 || code=$?
  echo "$code" >"$play/code"
}

run --version
check "--version is the package's version" \
  test "$(cat "$play/out")" = "hitroom $(dpkg-deb -f "$deb" Version)"

man_ok() {
  run --help
  zcat "$share/man/man6/hitroom.6.gz" | grep -v '^\.TH' >"$play/man.installed"
  awk -v version=x -v date=x -v "summary=$(cat "$src/packaging/summary.txt")" \
      -v "description=$(cat "$src/packaging/description.txt")" -f "$src/packaging/help_to_man.awk" \
      "$play/out" | grep -v '^\.TH' >"$play/man.help"
  diff "$play/man.help" "$play/man.installed"
}
check "the man page says what --help says" man_ok

# Boot into the selection scene, buy an item, play the battle, drop a weapon with a tap: the
# counter shows what the purchase left, and the hit pays.
cat >"$play/play.script" <<'EOF'
wait 1
expect active players true
expect pref coin 500
call gameManage btnBuy
expect pref coin 400
expect pref parts0 1
call gameManage btnPlay
wait 1
expect pref CurrentPlayer 0
print label Canvas/coins/coinText
tap 640 600
wait 2
print field gameManage gameManage coinCount
EOF
run --headless --seed 2 --script play.script
grep -v '^\[' "$play/out" >"$play/answers" || true
cat >"$play/expected" <<'EOF'
label Canvas/coins/coinText = 400
field gameManage gameManage.coinCount = 405
EOF
play_ok() {
  [ "$(cat "$play/code")" = 0 ] || { echo "  exit code $(cat "$play/code")"; cat "$play/out"; return 1; }
  diff "$play/expected" "$play/answers" || { cat "$play/out"; return 1; }
}
check "the installed game boots, buys, plays and answers (exit 0)" play_ok
check "the headless run wrote nothing in the home folder" test "$(ls -A "$play/home")" = ""

# Without its content the installed game says where it looked, once, and exits 3.
mv "$data/content" "$work/content-aside"
run --headless
no_content_ok() {
  [ "$(cat "$play/code")" = 3 ] || { echo "  exit code $(cat "$play/code")"; return 1; }
  [ "$(wc -l <"$play/out")" = 1 ] && grep -qF "\"$data/content\"" "$play/out" ||
    { cat "$play/out"; return 1; }
}
check "without its content: one line naming share/games/hitroom/content, exit 3" no_content_ok

if [ "$failed" != 0 ]; then
  echo "$failed check(s) failed"
  exit 1
fi
echo "every check passed"
