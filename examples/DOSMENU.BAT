@ECHO OFF
REM A menu on the function keys: the prompt stands still in a blue window,
REM only F2, F3 and F9 end the wait, each with 150 + its number. The menu
REM comes back after each choice until F9.
:MENU
KLIV /P /W31 /C30 /B23 /K[F2][F3][F9] F2 Directory  F3 DOS version  F9 Quit
IF ERRORLEVEL 160 GOTO STOPPED
IF ERRORLEVEL 159 GOTO QUIT
IF ERRORLEVEL 154 GOTO STOPPED
IF ERRORLEVEL 153 GOTO VERSION
IF ERRORLEVEL 152 GOTO LIST
GOTO STOPPED
:LIST
DIR /W
GOTO MENU
:VERSION
VER
GOTO MENU
:STOPPED
ECHO Menu stopped.
GOTO END
:QUIT
ECHO Bye.
:END
