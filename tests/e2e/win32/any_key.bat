@echo off
echo Earlier output
echo The row above kliv's prompt
call state before
kliv
call record any_key
call state after
