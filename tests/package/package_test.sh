#!/usr/bin/env bash
# Makes the Debian package from an already built tree (cpack installs what the
# build made, it compiles nothing) and checks it as a user would meet it: every
# file in place with its mode, nothing else, the dependencies, the version, the
# desktop entry and the software-centre metadata valid, the manual pages naming
# every command and the completion answering.
#
#   package_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/orbalo-package-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# gzip: xz on the test build's large binaries would cost minutes.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" \
    -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack did not make the package"
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one package: ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# The contents: "MODE PATH" per file, folders left out.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sed 's| \./| /|' | sort >"$work/contents"
cat "$work/contents"
programs=(/usr/bin/orbalo /usr/bin/orbalo-cli /usr/bin/orbalo-batch-export)
data=(
  /usr/share/applications/orbalo.desktop
  /usr/share/mime/packages/orbalo.xml
  /usr/share/icons/hicolor/scalable/apps/orbalo.svg
  /usr/share/orbalo/help/index.html
  /usr/share/orbalo/translations/orbalo_de.qm
  /usr/share/metainfo/invalid.orbalo.Orbalo.metainfo.xml
  /usr/share/man/man1/orbalo.1.gz
  /usr/share/man/man1/orbalo-cli.1.gz
  /usr/share/bash-completion/completions/orbalo-cli
)
for size in 16 22 24 32 48 64 128 256; do
  data+=("/usr/share/icons/hicolor/${size}x${size}/apps/orbalo.png")
done
for f in "${programs[@]}"; do
  grep -qx -- "-rwxr-xr-x $f" "$work/contents" || fail "$f is not in the package as -rwxr-xr-x"
done
for f in "${data[@]}"; do
  grep -qx -- "-rw-r--r-- $f" "$work/contents" || fail "$f is not in the package as -rw-r--r--"
done
# Nothing of the build beside them: no libraries, headers or test programs.
strays=$(awk '{ print $2 }' "$work/contents" | grep -v -e '^/usr/bin/orbalo' -e '^/usr/share/' || true)
[ -z "$strays" ] || fail "files that do not belong in the package: $strays"
strays=$(awk '{ print $2 }' "$work/contents" | grep -e '\.a$' -e '\.h$' -e '/include/' || true)
[ -z "$strays" ] || fail "build files in the package: $strays"

# The control file.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orbalo ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), the project's is $version"
depends=$(field Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 'libavcodec[0-9]' 'libavformat[0-9]' \
    'libswscale[0-9]' 'libswresample[0-9]' 'libavutil[0-9]' xdg-utils; do
  grep -Eq "(^|, )$lib" <<<"$depends" || fail "Depends names no $lib"
done
grep -Eq '(^|, )parallel($|,| )' <<<"$(field Suggests)" || fail "Suggests does not name parallel: $(field Suggests)"
grep -q parallel <<<"$depends" && fail "parallel is a dependency, not a suggestion"

# The programs as installed.
dpkg-deb -x "$deb" "$work/root"
root=$work/root
export ASAN_OPTIONS=detect_leaks=0
[ "$("$root/usr/bin/orbalo-cli" --version)" = "orbalo-cli $version" ] || fail "orbalo-cli --version does not print $version"
[ "$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/orbalo" --version)" = "orbalo $version" ] ||
  fail "orbalo --version does not print $version"

desktop-file-validate "$root/usr/share/applications/orbalo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/invalid.orbalo.Orbalo.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/invalid.orbalo.Orbalo.metainfo.xml" ||
  fail "the metainfo has no release entry of $version"
for screenshot in $(grep -o 'screenshots/[^<]*\.png' "$root/usr/share/metainfo/invalid.orbalo.Orbalo.metainfo.xml"); do
  [ -f "$(dirname "$0")/../../docs/$screenshot" ] || fail "the metainfo shows $screenshot, which docs/ does not hold"
done
grep -q 'MimeType=.*application/x-orbalo-project' "$root/usr/share/applications/orbalo.desktop" ||
  fail "the desktop entry does not open projects"

# The manual pages: every command orbalo-cli --help lists, with its example, and
# no complaint from the formatter.
commands=$("$root/usr/bin/orbalo-cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "orbalo-cli --help lists no commands"
zcat "$root/usr/share/man/man1/orbalo-cli.1.gz" >"$work/orbalo-cli.1"
for c in $commands; do
  grep -qx ".SS ${c//-/\\\\-}" "$work/orbalo-cli.1" || fail "the manual page has no section for $c"
done
examples=$(grep -c '^Example:$' "$work/orbalo-cli.1")
[ "$examples" -eq "$(wc -w <<<"$commands")" ] || fail "$examples examples for $(wc -w <<<"$commands") commands"
zcat "$root/usr/share/man/man1/orbalo.1.gz" | grep -q -- '\\-\\-version' || fail "orbalo.1 does not name --version"
for page in orbalo orbalo-cli; do
  warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done

# The completion: asked as bash asks it.
bash -n "$root/usr/share/bash-completion/completions/orbalo-cli" || fail "the completion is no bash"
if [ -r /usr/share/bash-completion/bash_completion ]; then
  complete_words() {
    bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"; shift
      COMP_WORDS=(orbalo-cli "$@"); COMP_CWORD=$#; COMP_LINE="orbalo-cli $*"; COMP_POINT=${#COMP_LINE}
      cd "$0" && _orbalo_cli orbalo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
      "$work/files" "$root/usr/share/bash-completion/completions/orbalo-cli" "$@"
  }
  mkdir -p "$work/files/rides"
  touch "$work/files/a.MP4" "$work/files/b.mov" "$work/files/ride.orbalo" "$work/files/notes.txt"
  check() { # expected words, then the words typed
    local expected=$1; shift
    local got
    got=$(complete_words "$@")
    [ "$got" = "$expected" ] || fail "completing 'orbalo-cli $*': '$got', expected '$expected'"
  }
  check "export extract " ex
  check "A B C " export --theme ""
  check "0 1 2 3 4 5 6 " overlays --layout ""
  check "imperial metric " export --units ""
  check "ride.orbalo rides " export --project ""
  check "a.MP4 b.mov rides " export ""
  check "rides " demo ""
  check "--json " inspect --j
else
  echo "bash-completion is not installed: the completion's answers are not checked"
fi

if [ $failures -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "the package is complete"
