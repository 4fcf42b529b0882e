@echo off
echo Earlier output
echo The row above kliv's prompt
constate > state.before
kliv /T1
call record wait_t1
constate > state.after
