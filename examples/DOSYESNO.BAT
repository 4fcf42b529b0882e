@ECHO OFF
REM A yes/no question for DOS: only Y or N end the wait, and after 15
REM seconds without an answer the batch file takes the safe choice.
REM IF ERRORLEVEL n is true for n and every code above it: highest first.
KLIV /T15 /KYN Overwrite the report (y or n)?
IF ERRORLEVEL 200 GOTO STOPPED
IF ERRORLEVEL 90 GOTO NOANSWER
IF ERRORLEVEL 89 GOTO YES
IF ERRORLEVEL 78 GOTO NO
:NOANSWER
ECHO No answer: the report stays as it is.
GOTO END
:YES
ECHO Overwriting the report.
GOTO END
:NO
ECHO The report stays as it is.
GOTO END
:STOPPED
ECHO Stopped.
:END
