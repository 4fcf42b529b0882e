@echo off
echo Earlier output
echo The row above kliv's prompt
constate > state.before
kliv "F3 to go on" /K[F3]
call record f3
constate > state.after
