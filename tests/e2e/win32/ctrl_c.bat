@echo off
echo Earlier output
echo The row above kliv's prompt
call state before
set KLIV_SPEAKER=wav:beep.wav
start /b press Pres C-c
kliv
call record ctrl_c
call state after
echo the script goes on>> results.txt
