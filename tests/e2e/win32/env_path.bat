@echo off
echo Earlier output
set PATH=C:\KLIVTEST;C:\windows
echo The row above kliv's prompt
call state before
kliv /P PATH is $%%PATH%%.
call record env_path
call state after
