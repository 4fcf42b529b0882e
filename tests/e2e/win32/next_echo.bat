@echo off
rem The next output after the program starts on a line of its own, below
rem everything that stays, never over an earlier line.
echo Earlier output
echo This is a long line of earlier output
kliv /T1 x
call record next_echo
echo short
kliv --message -- Backup
call record next_message
echo Copying
