/*
 * Start-up points the XML trace slot at a hook that logs each numbered message, its text cut to
 * 255, while debug mode is on.
 */
#include "xmldata/xmldata.h"

#include "common/startup.h"
#include "common/textfil.h"
#include "platform/textcut.h"

TXmlTraceProc XmlTraceProc = nullptr;

void XmlTraceHook(std::int32_t Number, std::string Text) {
  if (XmlTraceProc != &XmlTraceHook) return;
  if (!DebugMode) return;
  LogLine("XML: " + std::to_string(Number) + " " + platform::CutText(Text, 255));
}

void XmlDataStartup() { XmlTraceProc = &XmlTraceHook; }
