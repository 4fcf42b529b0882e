@echo off
rem A backup that waits for the night: the prompt (with the clock running)
rem waits until the given time of day, or until someone presses a key to start
rem at once. Exit code 202 means the time was reached, 0 a key.
rem
rem   backup.bat SOURCE TARGET [HH:MM]
setlocal
if "%~2"=="" (
  echo usage: backup.bat SOURCE TARGET [HH:MM]
  exit /b 2
)
set source=%~1
set target=%~2
set when=%~3
if "%when%"=="" set when=02:00

rem $t: kliv puts in the time of day as it runs.
kliv /H%when% /W31 /C30 /B23 /Z8 Backup at %when% - any key starts it now ($t)
if errorlevel 203 goto cancelled
if errorlevel 202 goto at_time
if errorlevel 1 goto cancelled
echo Key pressed: starting the backup now.
goto copy
:at_time
echo It is %when%: starting the backup.
:copy
xcopy "%source%" "%target%\backup\" /E /I /Y /Q
if errorlevel 1 goto failed
echo Copied %source% to %target%\backup.
goto :eof
:cancelled
echo Backup cancelled.
exit /b 1
:failed
echo The copy failed.
exit /b 1
