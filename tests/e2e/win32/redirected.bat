@echo off
rem Standard output redirected: the console writes stay on the console;
rem only what a command run by the program writes goes into the file.
echo Earlier output
echo The row above kliv's prompt
call state before
kliv > keyed.txt
call record keyed
kliv /T1 > log.txt
call record log
kliv "/E(echo from the command)" /T1 > command_log.txt 2> command_err.txt
call record command_log
rem The arguments one by one: a quoted one with blanks stays one.
kliv --exec "echo two  words" --timeout=1 > exec_log.txt
call record exec_log
kliv --keys=YN --default=n --timeout=1 --print > answer.txt
call record answer
call state after
