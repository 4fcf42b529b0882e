@echo off
echo Earlier output
echo The row above kliv's prompt
call state before
kliv "F3 to go on" /K[F3]
call record f3
call state after
