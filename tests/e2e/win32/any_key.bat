@echo off
echo Earlier output
echo The row above kliv's prompt
constate > state.before
kliv
call record any_key
constate > state.after
