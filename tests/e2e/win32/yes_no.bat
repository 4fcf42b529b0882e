@echo off
echo Earlier output
echo The row above kliv's prompt
call state before
kliv Overwrite? Y or N /KYN
call record yes_no
call state after
