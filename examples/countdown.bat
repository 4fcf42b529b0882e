@echo off
rem A countdown with a time-out: one kliv a second, each ending by its
rem one-second time-out (exit code 1); any key stops the countdown (exit code 0).
rem
rem   countdown.bat [SECONDS]
setlocal
set n=%~1
if "%n%"=="" set n=10

:loop
if %n% LEQ 0 goto lift_off
rem Pad the number so that the prompt keeps its width and place.
set pad=%n%
if %n% LSS 10 set pad= %n%
kliv /T1 /P /C14 Launch in %pad% s - any key stops
if errorlevel 2 goto other
if errorlevel 1 goto next
echo Countdown stopped with %n% s to go.
exit /b 1
:next
set /a n=n-1
goto loop

:lift_off
echo Lift-off!
goto :eof
:other
echo Countdown interrupted.
exit /b 1
