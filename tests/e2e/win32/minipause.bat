@echo off
echo Earlier output
echo The row above minipause's prompt
constate > state.before
minipause
call record minipause
constate > state.after
