#!/usr/bin/env bash
# Installation and Debian package of a built tree.
#   install_test.sh tree    BUILD SOURCE   cmake --install into a temporary prefix: the files,
#                                          the menu entry, the validators, the launcher
#   install_test.sh package BUILD SOURCE   cpack: the package's files, fields and menu entry
set -euo pipefail
mode=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
id=org.molarix.Molarix
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  "$@" || fail "$what"
}

# The files an installation holds, relative to its prefix.
expected_files() {
  printf '%s\n' \
    bin/molarix \
    bin/molarix-cli \
    libexec/molarix/molarix-start \
    share/applications/$id.desktop \
    share/doc/molarix/copyright \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/metainfo/$id.metainfo.xml \
    share/molarix/PSE.DAT | sort
}

# The menu entry: German name and comment, the three categories, the icon by its id, and
# the launcher at its installed place.
check_entry() {  # check_entry FILE LAUNCHER
  local entry=$1 launcher=$2
  check "entry names the launcher $launcher" grep -qxF "Exec=$launcher" "$entry"
  check "entry name" grep -qxF "Name=Molarix" "$entry"
  check "German generic name" grep -qxF "GenericName=Molmassen- und Isotopenrechner" "$entry"
  check "German comment" grep -qx "Comment=Molmasse, Elementaranalyse und Isotopenmuster berechnen.*" "$entry"
  check "categories" grep -qxF "Categories=Education;Science;Chemistry;" "$entry"
  check "icon" grep -qxF "Icon=$id" "$entry"
}

validate() {  # validate PREFIX: each validator that is installed
  local prefix=$1
  if command -v desktop-file-validate >/dev/null; then
    check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$id.desktop"
  else
    echo "desktop-file-validate not installed: menu entry not validated"
  fi
  if command -v appstreamcli >/dev/null; then
    check "appstreamcli validate" appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
  else
    echo "appstreamcli not installed: metainfo not validated"
  fi
}

# The licence: GPL-3.0-or-later in the AppStream description, and a copyright file in the
# machine-readable format that refers to the system's copy of the GPL.
check_licence() {  # check_licence PREFIX
  local prefix=$1
  local copyright=$prefix/share/doc/molarix/copyright
  check "metainfo names the licence" \
    grep -qxF "  <project_license>GPL-3.0-or-later</project_license>" "$prefix/share/metainfo/$id.metainfo.xml"
  check "copyright file is machine-readable" \
    grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$copyright"
  check "copyright file names GPL-3+" grep -qxF "License: GPL-3+" "$copyright"
  check "copyright file refers to the GPL's text" grep -qF "/usr/share/common-licenses/GPL-3" "$copyright"
}

# The launcher, with a stand-in for the program that reports the folder it runs in and
# the number of arguments it got.
check_launcher() {  # check_launcher PREFIX
  local prefix=$1 out
  local launcher=$prefix/libexec/molarix/molarix-start
  printf '#!/bin/sh\necho "$PWD $#"\n' >"$prefix/bin/molarix"
  chmod +x "$prefix/bin/molarix"

  # A new folder is made and gets the supplied data.
  out=$(MOLARIX_HOME="$tmp/home one" "$launcher" extra argument)
  check "runs in MOLARIX_HOME without arguments (got: $out)" test "$out" = "$tmp/home one 0"
  check "supplied PSE.DAT copied" cmp -s "$prefix/share/molarix/PSE.DAT" "$tmp/home one/PSE.DAT"
  check "no copy left behind" test "$(ls "$tmp/home one")" = PSE.DAT

  # A user's saved data stay as they are.
  printf 'saved by the user' >"$tmp/home one/PSE.DAT"
  out=$(MOLARIX_HOME="$tmp/home one" "$launcher")
  check "runs in the same folder again" test "$out" = "$tmp/home one 0"
  check "saved PSE.DAT kept" test "$(cat "$tmp/home one/PSE.DAT")" = "saved by the user"

  # Without MOLARIX_HOME the folder is ~/Molarix; a link to the launcher works as well.
  mkdir -p "$tmp/user" "$tmp/links"
  ln -s "$launcher" "$tmp/links/molarix-start"
  out=$(cd / && env -u MOLARIX_HOME HOME="$tmp/user" "$tmp/links/molarix-start")
  check "runs in ~/Molarix (got: $out)" test "$out" = "$tmp/user/Molarix 0"
  check "supplied PSE.DAT copied to ~/Molarix" cmp -s "$source/data/PSE.DAT" "$tmp/user/Molarix/PSE.DAT"

  # A folder that cannot be made still starts the program, which reports the missing file.
  printf 'not a folder' >"$tmp/blocked"
  out=$(cd "$tmp/user" && MOLARIX_HOME="$tmp/blocked/Molarix" "$launcher" 2>/dev/null)
  check "starts without a usable folder (got: $out)" test "$out" = "$tmp/user 0"
}

case $mode in
tree)
  prefix=$tmp/prefix
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"
  actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
  if [ "$actual" != "$(expected_files)" ]; then
    fail "installed files differ"
    diff <(expected_files) <(echo "$actual") >&2 || true
  fi
  for program in bin/molarix bin/molarix-cli libexec/molarix/molarix-start; do
    check "$program executable" test -x "$prefix/$program"
  done
  check "PSE.DAT is the supplied file" cmp -s "$source/data/PSE.DAT" "$prefix/share/molarix/PSE.DAT"
  check_entry "$prefix/share/applications/$id.desktop" "$prefix/libexec/molarix/molarix-start"
  validate "$prefix"
  check_licence "$prefix"
  # The manifest lists every installed file, the menu entry written at install time too.
  manifest=$(sed "s|^$prefix/||" "$build/install_manifest.txt" | sort)
  if [ "$manifest" != "$(expected_files)" ]; then
    fail "install_manifest.txt differs from the installed files"
    diff <(expected_files) <(echo "$manifest") >&2 || true
  fi
  # The install scripts name no file of the source tree (the build tree may lie inside it;
  # CMake's heading comment names the source folder of each).
  if find "$build" -name cmake_install.cmake -exec cat {} + | grep -v '^#' | grep -F "$source/" |
    grep -vqF "$build/"; then
    fail "an install script names a path of the source tree"
  fi
  # The installed programs run from their own place, without the build tree.
  for program in molarix molarix-cli; do
    if readelf -d "$prefix/bin/$program" | grep -qF "$build"; then
      fail "$program still points into the build tree"
    fi
  done
  out=$(cd "$tmp" && "$prefix/bin/molarix-cli" --pse "$prefix/share/molarix/PSE.DAT" molmasse H2O)
  check "installed molarix-cli computes (got: $out)" grep -q "18\.015" <<<"$out"
  # Without --pse, from a folder without PSE.DAT and a user without one, the installed
  # molarix-cli finds the installed copy beside it.
  mkdir -p "$tmp/elsewhere"
  out=$(cd "$tmp/elsewhere" && env -u MOLARIX_HOME HOME="$tmp/elsewhere" "$prefix/bin/molarix-cli" molmasse H2O 2>&1)
  check "installed molarix-cli finds share/molarix/PSE.DAT (got: $out)" grep -q "18\.015" <<<"$out"
  check_launcher "$prefix"
  ;;
package)
  cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" || {
    cat "$tmp/cpack.log" >&2
    exit 1
  }
  debs=("$tmp"/molarix_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single .deb written" >&2; exit 1; }
  deb=${debs[0]}
  echo "Package: $(basename "$deb")"
  dpkg-deb --info "$deb"
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  actual=$(awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' <<<"$contents" | sort)
  if [ "$actual" != "$(expected_files)" ]; then
    fail "packaged files differ"
    diff <(expected_files) <(echo "$actual") >&2 || true
  fi
  check "launcher executable in the package" \
    grep -q '^-rwxr-xr-x .* \./usr/libexec/molarix/molarix-start$' <<<"$contents"
  check "package name" test "$(dpkg-deb --field "$deb" Package)" = molarix
  project_version=$(sed -n 's/^project(Molarix VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
  check "package version" test "$(dpkg-deb --field "$deb" Version)" = "$project_version"
  depends=$(dpkg-deb --field "$deb" Depends)
  depends_on=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')
  for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6charts6 libstdc++6 libc6 \
             fonts-liberation; do
    check "depends on $lib (Depends: $depends)" grep -qxF "$lib" <<<"$depends_on"
  done
  # A maintainer "Name <address>" as Debian requires, and no example address.
  maintainer=$(dpkg-deb --field "$deb" Maintainer)
  check "maintainer is Name <address> (got: $maintainer)" \
    grep -qE '^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\.[^<>@ ]+>$' <<<"$maintainer"
  check "maintainer is no example address (got: $maintainer)" \
    grep -qvE '@([^>]*\.)?example\.(org|com|net)>' <<<"$maintainer"
  dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$tmp" ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml ./usr/share/doc/molarix/copyright
  check_entry "$tmp/usr/share/applications/$id.desktop" /usr/libexec/molarix/molarix-start
  check_licence "$tmp/usr"
  ;;
*)
  echo "usage: $0 tree|package BUILD SOURCE" >&2
  exit 2
  ;;
esac

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
