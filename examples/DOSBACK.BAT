@ECHO OFF
REM A backup that waits for the night: the prompt, with the time of day in
REM it ($t), waits until 02:00 (exit code 202), or a key starts it at once
REM (0); Ctrl-C cancels it (200).
REM   DOSBACK SOURCE TARGET
REM In a batch file a variable of the environment in the prompt is written
REM $%%NAME%%: DOS takes %NAME% itself.
IF "%2"=="" GOTO USAGE
KLIV /H02:00 /W31 /C30 /B23 /Z8 Backup of %1 at 02:00 - any key starts it now ($t)
IF ERRORLEVEL 203 GOTO CANCEL
IF ERRORLEVEL 202 GOTO COPY
IF ERRORLEVEL 1 GOTO CANCEL
:COPY
COPY %1 %2
ECHO Backup done.
GOTO END
:CANCEL
ECHO Backup cancelled.
GOTO END
:USAGE
ECHO usage: DOSBACK SOURCE TARGET
:END
