@echo off
echo Earlier output
set KLIVMASTER=from-the-parent
echo The row above kliv's prompt
noenv kliv.exe /P KLIVMASTER is $%%KLIVMASTER%%.
call record master_env
