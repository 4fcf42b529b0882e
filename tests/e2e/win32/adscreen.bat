@echo off
echo Earlier output
echo The row above the advertisement
constate > state.before
adscreen
call record adscreen
constate > state.after
