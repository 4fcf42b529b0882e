@echo off
echo Earlier output
echo The row above kliv's prompt
constate > state.before
kliv Overwrite? Y or N /KYN
call record yes_no
constate > state.after
