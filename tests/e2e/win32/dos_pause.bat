@echo off
echo Earlier output
echo The row above kliv's prompt
call state before
kliv /DOS
call record dos_pause
call state after
