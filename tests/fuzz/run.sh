#!/usr/bin/env bash
# Runs every fuzz target for a while, each from its seed corpus (made from
# the shipped data) and, for the program targets, with a dictionary made from
# syntax.dat. Corpora grow in BUILD/fuzz-corpus between runs.
#   tests/fuzz/run.sh [--seconds N] [--build DIR] [--only NAME] [--jobs N]
# Builds BUILD (default build-fuzz) with clang++-14 and ZENTAK_FUZZ=ON when
# it does not exist. Exit status 1 when a target found a crash, a leak, a
# hang or a broken property (its input is kept in BUILD/fuzz-artifacts).
set -euo pipefail
cd "$(dirname "$0")/../.."
src="$PWD"
seconds=25
build=build-fuzz
only=""
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    *) echo "usage: tests/fuzz/run.sh [--seconds N] [--build DIR] [--only NAME]" >&2; exit 2 ;;
  esac
done

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DZENTAK_FUZZ=ON -DZENTAK_GAME=OFF -DZENTAK_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target fuzz_all zentak-cli >/dev/null

corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$corpus" "$artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# --- seeds from the shipped data ---------------------------------------
seed() {  # seed TARGET FILE...
  local dir="$corpus/$1"; shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp -f "$f" "$dir/seed-$(basename "$f")"; done
  return 0
}
# The shipped programs as plain text (the editor's view of them).
mkdir -p "$work/plain"
for ai in data/vorkins/*.ai; do
  "$build/zentak/zentak-cli" decode "$ai" --home data >"$work/plain/$(basename "$ai" .ai).txt" 2>/dev/null || true
done
for f in tests/fixtures/language/*.txt tests/fixtures/battles/home/*.txt; do
  cp "$f" "$work/plain/fixture-$(basename "$(dirname "$f")")-$(basename "$f")"
done
# Battles: the shipped programs two and four at a time, cut by the byte 0xFF.
mkdir -p "$work/battle2" "$work/battle4"
plain=("$work"/plain/*.txt)
for ((i = 0; i < ${#plain[@]}; i++)); do
  a="${plain[$i]}" b="${plain[$(((i + 1) % ${#plain[@]}))]}"
  c="${plain[$(((i + 2) % ${#plain[@]}))]}" d="${plain[$(((i + 3) % ${#plain[@]}))]}"
  { cat "$a"; printf '\xff'; cat "$b"; } >"$work/battle2/pair$i"
  { cat "$a"; printf '\xff'; cat "$b"; printf '\xff'; cat "$c"; printf '\xff'; cat "$d"; } >"$work/battle4/four$i"
done
# A recording of a short battle of the shipped demo.
mkdir -p "$work/home"
cp -r data/. "$work/home/"
"$build/zentak/zentak-cli" run demo.scn --home "$work/home" --seed 1 --rec seed.rec >/dev/null 2>&1 || true
head -c 200000 "$work/home/seed.rec" >"$work/seed.rec" 2>/dev/null || true
printf '(3 + 4) * 2\n2 ^ 0.5\nabs(-7) + int(3.9)\nrnd(10)\n((((1))))\n-32768 - 1\n1e308 * 10\n' >"$work/expressions"
(cd "$work" && split -l 1 expressions expr-)
printf 'maps\\open_field.map\n..\\..\\etc\\passwd\nC:\\VORKINS\\HUNTER.AI\n/dev/zero\nvorkins/../maps/./duel.map\n' >"$work/paths"
(cd "$work" && split -l 1 paths path-)
{ cat data/bfield.dat; printf '\xffDesert Sand Plates'; } >"$work/bfield"

seed fuzz_ai_file data/vorkins/*.ai tests/fixtures/language/*.ai
seed fuzz_program "$work"/plain/*.txt
seed fuzz_battle2 "$work"/battle2/*
seed fuzz_battle4 "$work"/battle4/*
seed fuzz_eval "$work"/expr-*
seed fuzz_map data/maps/*.map data/default.dat tests/fixtures/maps/*.map
seed fuzz_scenario data/*.scn
seed fuzz_blob data/blob.dat data/defaults.dat
seed fuzz_settings data/settings.dat data/loadlist.dat data/zentak_config.ini
seed fuzz_recording "$work/seed.rec"
seed fuzz_paths "$work"/path-*
seed fuzz_bfield "$work/bfield"
printf 't1.ai\r\nt2.ai\r\nt3.ai\r\nt1.ai\r\n' >"$work/tbattle.dat"
seed fuzz_tournament "$work/tbattle.dat"
seed fuzz_rtf data/help.rtf data/help2.rtf data/hold.txt
# music.mnu with a chosen entry, and syntax.dat with what a player types
# (its first two bytes: the selection's start and length).
printf 'Hades Arena             hades.mid\r\n\xffTrack 3' >"$work/music-cd"
{ cat data/music.mnu; printf '\xffVorkin Dawn             TITLE.MID'; } >"$work/music-chosen"
printf 'Odd                     music\\Hades.MID  \r\nshort\r\n\r\n   \r\nOdd                     hades.mid\n' >"$work/music-odd"
seed fuzz_music data/music.mnu "$work"/music-*
printf '\x00\x00mov' >"$work/typed-caret"
printf '\x01\x02ifx' >"$work/typed-selection"
for t in "$work"/typed-*; do { cat data/syntax.dat; printf '\xff'; cat "$t"; } >"$work/syntax-$(basename "$t")"; done
seed fuzz_syntax data/syntax.dat "$work"/syntax-typed-* "$work"/plain/*.txt

# --- the dictionary: every entry of syntax.dat and its words --------------
python3 - "$src/data/syntax.dat" >"$work/syntax.dict" <<'PY'
import sys
words = set()
for raw in open(sys.argv[1], 'rb').read().split(b'\r\n'):
    line = raw.strip()
    if not line:
        continue
    words.add(line)
    words.update(w for w in line.split() if len(w) > 1)
def quote(b):
    return '"' + ''.join(chr(c) if 32 <= c < 127 and c not in (34, 92) else '\\x%02X' % c for c in b) + '"'
for w in sorted(words):
    print(quote(w))
for extra in (b'\r\n', b':', b'then', b'end if', b'#cur_fuel', b'v1', b'h1', b'gosub', b'return'):
    print(quote(extra))
PY

status=0
for bin in "$build"/fuzz/fuzz_*; do
  name="$(basename "$bin")"
  [ -n "$only" ] && [ "$name" != "$only" ] && continue
  dict=()
  timeout=20
  # A tie chain runs until the winner queue of 2000 places is full: about a
  # thousand one-click battles (some seconds under the sanitizers).
  [ "$name" = fuzz_tournament ] && timeout=90
  case "$name" in
    fuzz_program|fuzz_battle2|fuzz_battle4|fuzz_eval|fuzz_ai_file|fuzz_syntax) dict=(-dict="$work/syntax.dict") ;;
  esac
  mkdir -p "$corpus/$name"
  log="$artifacts/$name.log"
  if "$bin" "$corpus/$name" "${dict[@]}" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 \
       -max_len=16384 -artifact_prefix="$artifacts/$name-" -print_final_stats=1 >"$log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo '?')"
    printf '%-16s ok   %8s inputs in %ss, coverage %s\n' "$name" "$runs" "$seconds" "$cov"
  else
    printf '%-16s FAILED (see %s)\n' "$name" "$log"
    grep -m5 -E 'ERROR|property does not hold|SUMMARY' "$log" || true
    status=1
  fi
done
exit $status
