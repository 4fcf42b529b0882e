@echo off
echo Earlier output
echo The row above kliv's prompt
constate > state.before
kliv "/E(echo hi from cmd)" /T2
call record command
constate > state.after
