@echo off
rem Standard output redirected: the console writes stay on the console;
rem only what a command run by the program writes goes into the file.
echo Earlier output
echo The row above kliv's prompt
constate > state.before
kliv > keyed.txt
call record keyed
kliv /T1 > log.txt
call record log
kliv "/E(echo from the command)" /T1 > command_log.txt 2> command_err.txt
call record command_log
constate > state.after
