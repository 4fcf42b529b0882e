@echo off
echo Earlier output
echo The row above kliv's prompt
call state before
kliv --static --timeout=40 --keys=YN --default=N -- Delete? (y/N) - no in $R s
call record enter_default
kliv --timeout=60 --keys=YN[Esc] -- Esc gives 27, $R s left
call record esc
call state after
