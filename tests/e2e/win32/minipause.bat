@echo off
echo Earlier output
echo The row above minipause's prompt
call state before
minipause
call record minipause
call state after
