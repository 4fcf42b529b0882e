@echo off
rem A yes/no question: only Y or N end the wait (in either case), and after 15
rem seconds without an answer the batch file takes the safe choice.
rem
rem   yes_no.bat [FILE]
rem
rem In the prompt text a slash followed by a letter starts a switch and a $
rem starts a system variable, so the file name is best given without them.
setlocal
set file=%~1
if "%file%"=="" set file=report.txt

kliv /T15 /KYN Overwrite %file% (y or n)?
rem IF ERRORLEVEL n is true for n and every code above it: highest first.
if errorlevel 201 goto other
if errorlevel 200 goto interrupted
if errorlevel 90 goto other
if errorlevel 89 goto yes
if errorlevel 79 goto other
if errorlevel 78 goto no
if errorlevel 2 goto other
if errorlevel 1 goto no_answer
goto other

:yes
echo Overwriting %file%.
echo %date% %time%> "%file%"
goto end
:no
echo Keeping %file%.
goto end
:no_answer
echo No answer in 15 seconds: keeping %file%.
goto end
:interrupted
echo Interrupted.
exit /b 130
:other
echo kliv ended with %errorlevel%.
exit /b 1
:end
