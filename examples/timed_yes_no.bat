@echo off
rem A timed yes/no question with a countdown: Y or N answer it, Enter takes
rem the default (N), and so does the time-out; Esc stops the batch file.
rem
rem   timed_yes_no.bat [SECONDS]
rem
rem $R counts the seconds of the time-out down as the question waits. A slash
rem followed by a letter would start a switch, so the text says "y or N".
setlocal
set seconds=%~1
if "%seconds%"=="" set seconds=10

kliv /T%seconds% /KYN[Esc] --default=N Delete the old logs (y or N)? No in $R s
rem IF ERRORLEVEL n is true for n and every code above it: highest first.
if errorlevel 201 goto other
if errorlevel 200 goto interrupted
if errorlevel 90 goto other
if errorlevel 89 goto yes
if errorlevel 79 goto other
if errorlevel 78 goto no
if errorlevel 28 goto other
if errorlevel 27 goto stopped
goto other

:yes
echo Deleting the old logs.
goto end
:no
echo Keeping the old logs.
goto end
:stopped
echo Stopped.
exit /b 1
:interrupted
echo Interrupted.
exit /b 130
:other
echo kliv ended with %errorlevel%.
exit /b 1
:end
