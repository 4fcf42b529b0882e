@echo off
rem record.bat NAME: appends "NAME code=N" to results.txt, N the exit code
rem of the program run before it, found as a batch file finds it: IF
rem ERRORLEVEL from the highest code down.
if errorlevel 203 goto other
if errorlevel 202 goto c202
if errorlevel 201 goto c201
if errorlevel 200 goto c200
if errorlevel 154 goto other
if errorlevel 153 goto c153
if errorlevel 79 goto other
if errorlevel 78 goto c78
if errorlevel 28 goto other
if errorlevel 27 goto c27
if errorlevel 22 goto other
if errorlevel 21 goto c21
if errorlevel 3 goto other
if errorlevel 2 goto c2
if errorlevel 1 goto c1
echo %1 code=0>> results.txt
goto end
:c202
echo %1 code=202>> results.txt
goto end
:c201
echo %1 code=201>> results.txt
goto end
:c200
echo %1 code=200>> results.txt
goto end
:c153
echo %1 code=153>> results.txt
goto end
:c78
echo %1 code=78>> results.txt
goto end
:c27
echo %1 code=27>> results.txt
goto end
:c21
echo %1 code=21>> results.txt
goto end
:c2
echo %1 code=2>> results.txt
goto end
:c1
echo %1 code=1>> results.txt
goto end
:other
echo %1 code=other errorlevel=%errorlevel%>> results.txt
:end
