#!/usr/bin/env bash
# The README's table of the DOS programs' sizes against the build: the file,
# code, data and BSS figures of each row within 3% of what the image writer
# gives for the linked programs (so that a small change does not make the
# table wrong, a stale one does).
# Usage: readme_sizes.sh IMAGE_WRITER BUILD_DIR README
set -uo pipefail
writer=$1
obj=$2/dos/obj
readme=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# row name in the README | kind | linked file | appended image
for row in "KLIV.EXE|exe|KLIV.EXE|$obj/KLIVINFO.EXE" "its information screens|exe|KLIVINFO.EXE|" \
           "MINIPAUS.COM|com|MINIPAUS.COM|" "ADSCREEN.COM|com|ADSCREEN.COM|"; do
  IFS='|' read -r name kind file more <<<"$row"
  # shellcheck disable=SC2086
  line=$("$writer" "$kind" "$obj/$file.elf" "$work/out" "$file" $more) || { echo "FAIL $name: $line"; failed=1; continue; }
  built_file=$(sed -n 's/.*(\([0-9]*\) in all).*/\1/p' <<<"$line")
  [ -n "$built_file" ] || built_file=$(sed -n 's/^[^:]*: \([0-9]*\) bytes;.*/\1/p' <<<"$line")
  [ "$name" = "its information screens" ] && built_file=$(sed -n 's/^[^:]*: \([0-9]*\) bytes;.*/\1/p' <<<"$line")
  read -r code data bss < <(sed -n 's/.* code \([0-9]*\), data \([0-9]*\), BSS \([0-9]*\);.*/\1 \2 \3/p' <<<"$line")
  table=$(grep -F "| \`$name\` |" "$readme" || grep -F "| $name |" "$readme")
  [ -n "$table" ] || { echo "FAIL $name: no row in the README's table"; failed=1; continue; }
  IFS='|' read -r _ _ t_file t_code t_data t_bss _ <<<"$table"
  for pair in "file:$built_file:$t_file" "code:$code:$t_code" "data:$data:$t_data" "BSS:$bss:$t_bss"; do
    IFS=':' read -r what built written <<<"$pair"
    written=$(sed 's/ of .*//; s/[^0-9]//g' <<<"$written")
    if [ -z "$written" ] || [ $((written * 100)) -lt $((built * 97)) ] || [ $((written * 100)) -gt $((built * 103)) ]; then
      echo "FAIL $name: the README says $what ${written:-nothing}, the build $built"
      failed=1
    fi
  done
  echo "ok   $name: file $built_file, code $code, data $data, BSS $bss"
done
exit $failed
