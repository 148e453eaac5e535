// Who and where the program runs: the logged-on user, the computer, its domain and IPv4
// address, the system folders the sweep needs, and the LOGIN banner that sums them up. Every
// look-up reads the registry view and the environment afresh.
#pragma once
#include <string>

#include "platform/ospath.h"

// Set once by the start-up from "-ip", at most 15 characters; ReadIPAddress returns it when it
// is not empty.
extern std::string IpOverride;
void SetIpOverride(const std::string& address);  // cuts to 15 characters

std::string ReadLogonUser();
std::string ReadComputerName();
std::string ReadDomain();
std::string ReadIPAddress();
// The two folders as the OS holds them, for the sweep.
platform::OsPath ReadSpoolFolder();
platform::OsPath ReadTempFolder();

// "LOGIN: <user>  node: <computer>.<domain> IP:<address>" as one log line.
void LogLoginBanner();
