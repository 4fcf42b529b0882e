@echo off
echo Earlier output
echo The row above kliv's prompt
mkdir sub 2> nul
echo words from a file> sub\words.txt
constate > state.before
rem A tab, runs of blanks and a backslash, with no quote on the line.
kliv	/Fsub\words.txt   /K[F3]
call record plain_words
constate > state.after
