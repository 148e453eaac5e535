/*
 * Runs a child with CreateProcessW, giving it a command line of quoted arguments and an
 * environment block merged from the test's own and the options. Output and error go to temporary
 * files deleted on close, read back once the child has ended or been killed at the time limit.
 * RunProcess widens narrow arguments and hands them to RunProcessW.
 */
#include <windows.h>

#include <map>

#include "tests/support/process.h"
#include "tests/support/win32/wide.h"

namespace testing_support {

namespace {
// Quoted the way the system splits a command line: double quotes keep blanks together.
std::wstring Quote(const std::wstring& arg) {
  // An empty argument is quoted too, so it still counts as one argument.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  return L"\"" + arg + L"\"";
}

// The test's environment with the options applied, as a block for CreateProcessW.
std::wstring EnvironmentBlock(const ProcessOptions& options) {
  // Windows names ignore case; keying on the upper-case name lets an option given as "Path"
  // replace "PATH".
  std::map<std::wstring, std::wstring> vars;  // upper-case name -> "Name=value"
  auto upper = [](std::wstring s) {
    for (wchar_t& c : s)
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return s;
  };
  wchar_t* env = GetEnvironmentStringsW();
  for (const wchar_t* p = env; p && *p; p += lstrlenW(p) + 1) {
    std::wstring entry = p;
    // Searching from 1 keeps names such as "=C:", which begin with "=", whole.
    auto eq = entry.find(L'=', 1);
    if (eq != std::wstring::npos) vars[upper(entry.substr(0, eq))] = entry;
  }
  if (env) FreeEnvironmentStringsW(env);
  // Unset first, then env, then wide_env, so the later one wins for a name in several.
  for (const auto& name : options.unset) vars.erase(upper(Wide(name)));
  for (const auto& [k, v] : options.env) vars[upper(Wide(k))] = Wide(k) + L"=" + Wide(v);
  for (const auto& [k, v] : options.wide_env) vars[upper(k)] = k + L"=" + v;
  std::wstring block;
  // The map keeps its entries sorted by upper-case name, so the block comes out in that order.
  for (const auto& [k, entry] : vars) {
    block += entry;
    block += L'\0';
  }
  // A second NUL ends the block.
  block += L'\0';
  return block;
}

// A temporary file for the child's output, gone when its last handle closes. Files rather than
// pipes: the test reads them once the child has ended, from the one thread it has.
HANDLE OutputFile() {
  wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, dir) || !GetTempFileNameW(dir, L"out", 0, name))
    return INVALID_HANDLE_VALUE;
  // Inheritable, so the child receives these handles through CreateProcessW's inherit flag.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                     nullptr);
}

std::string ReadBack(HANDLE file) {
  std::string out;
  char buf[65536];
  DWORD got = 0;
  // Back to the start, since the child's writes moved the file position it shares with the parent.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  while (ReadFile(file, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  return out;
}
}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  std::vector<std::wstring> wide;
  for (const auto& a : argv) wide.push_back(Wide(a));
  return RunProcessW(wide, options);
}

ProcessResult RunProcessW(const std::vector<std::wstring>& argv, const ProcessOptions& options) {
  ProcessResult result;
  if (argv.empty()) return result;
  HANDLE out = OutputFile();
  if (out == INVALID_HANDLE_VALUE) return result;
  HANDLE err = OutputFile();
  if (err == INVALID_HANDLE_VALUE) {
    CloseHandle(out);
    return result;
  }

  std::wstring line;
  for (const auto& a : argv) line += (line.empty() ? L"" : L" ") + Quote(a);
  std::wstring env = EnvironmentBlock(options);
  std::wstring cwd = Wide(options.cwd);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  // argv[0] is the application name, not searched on PATH; line must be a writable buffer, which
  // line.data() gives.
  BOOL started = CreateProcessW(argv[0].c_str(), line.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT, env.data(),
                                cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
  // If the child does not start, exit_code stays -1 and both outputs stay empty.
  if (started) {
    DWORD wait =
        WaitForSingleObject(pi.hProcess, static_cast<DWORD>(options.timeout_seconds) * 1000);
    if (wait != WAIT_OBJECT_0) {
      result.timed_out = true;
      TerminateProcess(pi.hProcess, 1);
      // Waits for the end after TerminateProcess, so the output files are complete before reading.
      WaitForSingleObject(pi.hProcess, INFINITE);
    }
    DWORD code = 0;
    // After a time-out exit_code stays -1.
    if (!result.timed_out && GetExitCodeProcess(pi.hProcess, &code))
      result.exit_code = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    result.out = ReadBack(out);
    result.err = ReadBack(err);
  }
  CloseHandle(out);
  CloseHandle(err);
  return result;
}

}  // namespace testing_support
