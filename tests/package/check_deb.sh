#!/usr/bin/env bash
# The Debian package of a build tree: its name and fields, its file list,
# lintian without errors and without a hardening note, and the packaged
# programs, unpacked into a temporary folder, run through a pipe. Nothing is
# installed.
# Usage: check_deb.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: check_deb.sh BUILD_DIR}
. "$(dirname "$0")/package_checks.sh"

version=$(package_version "$build")
package=$build/tul_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$package" ]; then
  echo "FAIL no package $package"
  exit 1
fi
pass "package $(basename "$package")"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = tul ] && pass "Package: tul" || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] && pass "Version: $version" || fail "Version: $(field Version)"
[ "$(field Section)" = math ] && pass "Section: math" || fail "Section: $(field Section)"
case $(field Maintainer) in
  *@example.org\>) pass "Maintainer: $(field Maintainer)" ;;
  *) fail "Maintainer: $(field Maintainer)" ;;
esac
# dpkg-shlibdeps found the C library, with the version the build needs.
case $(field Depends) in
  *"libc6 (>= "*) pass "Depends: $(field Depends)" ;;
  *) fail "Depends: $(field Depends)" ;;
esac

expected_files='./usr/bin/tul
./usr/bin/tul-factor
./usr/share/doc/tul/changelog.gz
./usr/share/doc/tul/copyright
./usr/share/man/man1/tul-factor.1.gz
./usr/share/man/man1/tul.1.gz'
listing=$(dpkg-deb -c "$package")
# Lintian's overrides are there only where a note does not hold for this build.
files=$(awk '$1 !~ /^d/ && $6 != "./usr/share/lintian/overrides/tul" { print $6 }' <<< "$listing" | sort)
if [ "$files" = "$expected_files" ]; then
  pass "file list"
else
  fail "file list:"$'\n'"$files"
fi
for program in tul tul-factor; do
  if grep -q "^-rwxr-xr-x root/root .* \./usr/bin/$program\$" <<< "$listing"; then
    pass "usr/bin/$program is root's and executable"
  else
    fail "usr/bin/$program is not -rwxr-xr-x root/root"
  fi
done

if lintian_output=$(lintian --fail-on error --no-tag-display-limit "$package" 2>&1); then
  pass "lintian: no errors"
else
  fail "lintian:"$'\n'"$lintian_output"
fi
# Debian's build flags reached the binaries: no note on hardening either.
hardening=$(lintian -I --no-tag-display-limit "$package" 2>&1 | grep hardening)
[ -z "$hardening" ] && pass "lintian -I: no hardening tag" || fail "lintian -I:"$'\n'"$hardening"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
check_run "packaged tul reports 360" 0 "$unpacked/usr/bin/tul"
[ "$("$unpacked/usr/bin/tul-factor" -h 360)" = "360: 2^3 3^2 5" ] && pass "packaged tul-factor factors 360" ||
  fail "packaged tul-factor -h 360: $("$unpacked/usr/bin/tul-factor" -h 360 2>&1)"
# Where the build takes numbers of any size, tul-factor opens GMP and GMP-ECM
# by their sonames when such a number comes: no ELF entry names them, so the
# package must depend on their packages by name.
big=340282366920938463463374607431768211457
if [ "$("$unpacked/usr/bin/tul-factor" "$big" 2> /dev/null)" = "$big: 59649589127497217 5704689200685129054721" ]; then
  pass "packaged tul-factor factors 2^128 + 1"
  depends=", $(field Depends),"
  case $depends in
    *", libgmp10,"* | *", libgmp10 ("*) ;;
    *) fail "Depends names no libgmp10: $(field Depends)" ;;
  esac
  case $depends in
    *", libecm1,"* | *", libecm1 ("*) pass "Depends names libgmp10 and libecm1" ;;
    *) fail "Depends names no libecm1: $(field Depends)" ;;
  esac
fi
for page in tul tul-factor; do
  if zcat "$unpacked/usr/share/man/man1/$page.1.gz" | grep -q '^\.SH EXIT STATUS'; then
    pass "manual page $page.1"
  else
    fail "the manual page $page.1 has no EXIT STATUS section"
  fi
done
finish
