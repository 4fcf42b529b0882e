@echo off
rem (The name does not begin with "for": cmd /c would take it for its FOR command.)
echo Earlier output
echo A line of earlier output that is rather long
for /f %%a in ('kliv --print --keys YN --timeout 1 --default Y -- Go on') do echo answer=[%%a] errorlevel=%errorlevel%
call record print_loop
