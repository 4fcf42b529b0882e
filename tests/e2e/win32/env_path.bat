@echo off
echo Earlier output
set PATH=C:\KLIVTEST;C:\windows
echo The row above kliv's prompt
constate > state.before
kliv /P PATH is $%%PATH%%.
call record env_path
constate > state.after
