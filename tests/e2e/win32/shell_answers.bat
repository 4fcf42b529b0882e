@echo off
rem The answers for the script, on its own output and error: nothing drawn.
echo Earlier output
call state before
kliv --version > version.txt
call record version
kliv --help > help.txt
call record help
kliv --timout=3 2> usage.txt > usage_out.txt
call record usage
minipause --version > minipause.txt
call record minipause
adscreen --version > adscreen.txt
call record adscreen
kliv --timout=3
call record usage_console
call state after
echo Done
