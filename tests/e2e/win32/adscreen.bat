@echo off
echo Earlier output
echo The row above the advertisement
call state before
adscreen
call record adscreen
call state after
