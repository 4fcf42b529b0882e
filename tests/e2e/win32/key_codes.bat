@echo off
for /L %%i in (1,1,30) do echo Earlier output %%i
call state before
kliv /K??
call record key_codes
call state after
