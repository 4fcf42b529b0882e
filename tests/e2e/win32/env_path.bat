@echo off
echo Earlier output
set PATH=C:\KLIVTEST;%PATH%
echo The row above kliv's prompt
constate > state.before
kliv "PATH is $%%PATH%%" /T3
call record env_path
constate > state.after
