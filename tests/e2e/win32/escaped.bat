@echo off
rem Usage errors quote what was typed with its control bytes escaped, in a
rem file and on the console: no escape sequence reaches the terminal.
echo Earlier output
constate > state.before
kliv --x]52;c;SGVsbG8 2> osc.txt
call record osc
kliv --colour=[2J 2>> osc.txt
call record csi
kliv --y[31mRED
call record console
constate > state.after
echo Done
