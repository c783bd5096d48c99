#!/usr/bin/env bash
# Builds the Debian package from the built tree, unpacks it without root and starts the station from there:
# the installed host, the installed module, a demo database made by the installed mirvo-demo.
#   packaging/test-package.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$(cd "$2" && pwd)

scratch=$(mktemp -d /tmp/mirvo-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
debs=("$scratch"/out/mirvo-classificacao-final_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $scratch/out"
deb=${debs[0]}
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"

# The distribution's libraries are dependencies, found by dpkg-shlibdeps, plus the database drivers.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for wanted in libqt6core6 libqt6widgets6 libqt6serialport6 libcurl4 libcups2 libqt6sql6-sqlite libqt6sql6-psql; do
  grep -Eq "(^|, )$wanted( |,|$)" <<<"$depends" || fail "Depends lacks $wanted"
done

# Nothing of the tests, benchmarks or fuzzers; every program with its manual page.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
if grep -E '/(test_|bench_|fuzz_)|gtest|gmock' <<<"$listing"; then fail "test files in the package"; fi
module=$(grep -E '^\./usr/lib/[^/]+/mirvo/libmirvo_classificacao_final\.so$' <<<"$listing") ||
  fail "module not in /usr/lib/<multiarch>/mirvo"
for program in mirvo-host mirvo-demo mirvo-db mirvo-etiqueta mirvo-servicos-demo; do
  grep -qx "./usr/bin/$program" <<<"$listing" || fail "$program not installed"
  grep -qx "./usr/share/man/man1/$program.1" <<<"$listing" || fail "manual page of $program missing"
done
for file in ./usr/share/applications/mirvo-classificacao-final.desktop \
            ./usr/share/doc/mirvo-classificacao-final/examples/conexao-sqlite.txt \
            ./usr/share/doc/mirvo-classificacao-final/examples/conexao-postgresql.txt \
            ./usr/share/doc/mirvo-classificacao-final/examples/portas-seriais.ini \
            ./usr/share/doc/mirvo-classificacao-final/examples/portas-impressora.ini; do
  grep -qx "$file" <<<"$listing" || fail "$file missing"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
export QT_QPA_PLATFORM=offscreen
unset LD_LIBRARY_PATH MIRVO_SERIAL_PORTS MIRVO_PRINTER_PORTS MIRVO_SETTINGS_FILE
for program in mirvo-host mirvo-demo mirvo-db mirvo-etiqueta mirvo-servicos-demo; do
  "$bin/$program" --help >"$scratch/help.txt" 2>&1 || { cat "$scratch/help.txt" >&2; fail "$program --help"; }
done
"$bin/mirvo-host" --help >"$scratch/help.txt" 2>/dev/null
grep -q -- "--connection-file" "$scratch/help.txt" || fail "mirvo-host --help shows no usage"

demo=$scratch/demo.db
"$bin/mirvo-demo" build --database "sqlite:$demo" >"$scratch/demo.log" 2>&1 ||
  { cat "$scratch/demo.log" >&2; fail "mirvo-demo build"; }

# The desktop entry's command on the SQLite example connection file pointed at that database. The
# loader's trace names every library it maps: the module must be the unpacked one, and nothing may come
# from the build tree.
docs=$root/usr/share/doc/mirvo-classificacao-final
sed "s|^SERVER NAME=.*|SERVER NAME=sqlite:$demo|" "$docs/examples/conexao-sqlite.txt" >"$scratch/conexao.txt"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/mirvo-classificacao-final.desktop")
read -r -a command <<<"${exec_line//\/etc\/mirvo\/conexao.txt/$scratch/conexao.txt}"
[ "${command[0]}" = mirvo-host ] || fail "the desktop entry does not start mirvo-host: $exec_line"
png=$scratch/estacao.png
LD_DEBUG=files LD_DEBUG_OUTPUT=$scratch/ld "$bin/${command[0]}" "${command[@]:1}" \
  --screenshot "$png" --quit-after 3000 >"$scratch/host.log" 2>&1 ||
  { cat "$scratch/host.log" >&2; fail "installed mirvo-host did not start the station"; }
[ -s "$png" ] || fail "no screenshot"
grep -hq "file=$root${module#.} " "$scratch"/ld.* || fail "module not loaded from $root${module#.}"
if grep -h "file=$build/" "$scratch"/ld.*; then fail "a library was loaded from the build tree"; fi
echo "station started from the package: $(file -b "$png" | cut -d, -f1-2)"
