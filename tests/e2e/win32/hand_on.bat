@echo off
echo Earlier output
echo The row above kliv's prompt
echo started>> results.txt
start /b press Pres C-c
kliv /A
call record hand_on
echo the script goes on>> results.txt
