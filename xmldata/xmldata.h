// The trace slot through which code that handles XML data reports numbered messages.
#pragma once
#include <cstdint>
#include <string>

using TXmlTraceProc = void (*)(std::int32_t Number, std::string Text);

// Designates no routine until the unit's start-up sets it to XmlTraceHook.
extern TXmlTraceProc XmlTraceProc;

// Writes "XML: <number> <text>" to the log while debug mode is on, and only while the slot
// still designates this hook.
void XmlTraceHook(std::int32_t Number, std::string Text);

// The unit's start-up step: installs the hook.
void XmlDataStartup();
