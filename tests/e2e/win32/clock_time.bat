@echo off
echo Earlier output
echo The row above kliv's prompt
kliv /H%1 Waiting for %1
call record clock_time
