@echo off
set KLIVPARENT=from-the-parent
parentenv.exe >> results.txt
call record parent_env
