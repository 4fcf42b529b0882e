@echo off
echo Earlier output
echo The row above kliv's prompt
kliv /P "F3 to go on" /K[F2][F3]
call record f3_static
