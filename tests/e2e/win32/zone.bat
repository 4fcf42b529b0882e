@echo off
echo Earlier output
echo The row above kliv's prompt
kliv /P epoch $Z local $T.
call record zone
