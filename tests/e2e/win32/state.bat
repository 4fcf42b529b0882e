@echo off
rem state.bat NAME: the console's modes and cursor (constate) into state.NAME.
rem Wine on a busy machine can fail to start a program at all, which cmd
rem reports as a command it cannot recognize, errorlevel 9009: constate is
rem then started again, up to five times in all.
set state_tries=x
:again
constate > state.%1 2> state.%1.err
if not errorlevel 9009 goto done
if "%state_tries%"=="xxxxx" goto done
set state_tries=%state_tries%x
goto again
:done
set state_tries=
