@echo off
rem A menu on the function keys: the prompt stands still in a blue window and
rem only F2, F3, F4 and F9 end the wait; kliv's exit code is 150 + the key's
rem number. The menu comes back after each choice until F9.
rem
rem   menu.bat

:menu
kliv /P /W31 /C30 /B23 /K[F2][F3][F4][F9] F2 Disk space  F3 Date  F4 Files  F9 Quit
if errorlevel 160 goto other
if errorlevel 159 goto quit
if errorlevel 155 goto other
if errorlevel 154 goto files
if errorlevel 153 goto date
if errorlevel 152 goto disk
goto other

:disk
echo == Disk space ==
dir | find "bytes free"
goto menu
:date
echo == Date ==
echo %date% %time%
goto menu
:files
echo == Files ==
dir /b
goto menu
:quit
echo Bye.
goto :eof
:other
echo Menu interrupted.
exit /b 1
