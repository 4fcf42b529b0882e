@echo off
echo Earlier output
echo The row above kliv's prompt
call state before
kliv "/E(echo hi from cmd)" /T2
call record command
call state after
