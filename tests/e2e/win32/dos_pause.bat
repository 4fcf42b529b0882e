@echo off
echo Earlier output
echo The row above kliv's prompt
constate > state.before
kliv /DOS
call record dos_pause
constate > state.after
