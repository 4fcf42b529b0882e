#!/usr/bin/env bash
# dos_short_forms, the rewriter of the DOS programs' assembly, over a table
# of lines: what it shortens and what it must leave as it is.
# Usage: short_forms_test.sh DOS_SHORT_FORMS
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
T=$'\t'
# input line | expected output (\n: a line break)
cases=(
  "${T}calll${T}_ZN4kliv3runERN2pc7machineE|${T}pushw${T}\$0\n${T}callw${T}_ZN4kliv3runERN2pc7machineE"
  "${T}calll${T}memcpy|${T}pushw${T}\$0\n${T}callw${T}memcpy"
  "${T}calll${T}*8(%edi)|${T}calll${T}*8(%di)"
  "${T}calll${T}*%eax|${T}calll${T}*%eax"
  "${T}movl${T}-4(%ebp), %eax|${T}movl${T}-4(%bp), %eax"
  "${T}movl${T}%eax, settings+20(%ebx)|${T}movl${T}%eax, settings+20(%bx)"
  "${T}movb${T}%al, %fs:(%esi)|${T}movb${T}%al, %fs:(%si)"
  "${T}movsbl${T}(%esi), %eax|${T}movsbl${T}(%si), %eax"
  "${T}cmpb${T}\$0, (%esi,%ebx)|${T}cmpb${T}\$0, (%bx,%si)"
  "${T}movw${T}2(%ebp,%edi), %ax|${T}movw${T}2(%bp,%di), %ax"
  "${T}movl${T}(%esi), %ecx|${T}movl${T}(%si), %ecx"
  # a base of ESI with EBP as index is DS; [bp+si] would be SS
  "${T}movl${T}(%esi,%ebp), %eax|${T}movl${T}(%esi,%ebp), %eax"
  "${T}movl${T}4(%esi,%edi,4), %eax|${T}movl${T}4(%esi,%edi,4), %eax"
  "${T}movl${T}(%esi,%edi), %eax|${T}movl${T}(%esi,%edi), %eax"
  "${T}movl${T}8(%esp), %eax|${T}movl${T}8(%esp), %eax"
  "${T}movl${T}(%eax), %ecx|${T}movl${T}(%eax), %ecx"
  # lea is arithmetic: all 32 bits of its result count
  "${T}leal${T}-1(%esi), %eax|${T}leal${T}-1(%esi), %eax"
  # the string instructions' address size picks their count and pointers
  "${T}rep;movsl (%esi), %es:(%edi)|${T}rep;movsl (%esi), %es:(%edi)"
  "${T}rep;stosl %eax, %es:(%edi)|${T}rep;stosl %eax, %es:(%edi)"
  "${T}movsl${T}(%esi), %es:(%edi)|${T}movsl${T}(%esi), %es:(%edi)"
  "${T}.asciz${T}\"(%ebx)\"|${T}.asciz${T}\"(%ebx)\""
  "_start:|_start:"
)
failed=0
for c in "${cases[@]}"; do
  input=${c%%|*}
  want=${c#*|}
  printf '%s\n' "$input" > "$work/in.s"
  "$tool" "$work/in.s" "$work/out.s" || { echo "FAIL: the tool failed on: $input"; failed=1; continue; }
  got=$(cat "$work/out.s")
  expected=$(printf "%b" "$want")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $input"
    echo "  expected: $expected"
    echo "  got:      $got"
    failed=1
  fi
done
if "$tool" "$work/none.s" "$work/out.s" 2>/dev/null; then
  echo "FAIL: a missing input was taken"
  failed=1
fi
[ $failed = 0 ] && echo "ok: ${#cases[@]} lines as expected"
exit $failed
