@echo off
echo Earlier output
echo The row above kliv's prompt
call state before
kliv /T1
call record wait_t1
call state after
