@ECHO OFF
REM A time-out: the program starts by itself after 10 seconds (exit code 1);
REM any key cancels it (0), and so does Ctrl-C (200).
KLIV /T10 Starting in 10 seconds - any key cancels
IF ERRORLEVEL 200 GOTO CANCEL
IF ERRORLEVEL 1 GOTO START
:CANCEL
ECHO Cancelled.
GOTO END
:START
ECHO Starting.
:END
