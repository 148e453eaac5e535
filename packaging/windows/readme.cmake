# README.md as the README.txt of the Windows packages: CR LF line ends and a UTF-8 byte-order
# mark, so that Notepad shows it right on every Windows version.
# usage: cmake -DIN=README.md -DOUT=README.txt -P readme.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUT}" "${bom}${text}")
