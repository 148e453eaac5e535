#include <windows.h>

#include <map>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/win32/wide.h"

namespace testing_support {

namespace {
// Quoted the way the system splits a command line: double quotes keep blanks together.
std::wstring Quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  return L"\"" + arg + L"\"";
}

// The test's environment with the options applied, as a block for CreateProcessW.
std::wstring EnvironmentBlock(const ProcessOptions& options) {
  std::map<std::wstring, std::wstring> vars;  // upper-case name -> "Name=value"
  auto upper = [](std::wstring s) {
    for (wchar_t& c : s)
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return s;
  };
  wchar_t* env = GetEnvironmentStringsW();
  for (const wchar_t* p = env; p && *p; p += lstrlenW(p) + 1) {
    std::wstring entry = p;
    auto eq = entry.find(L'=', 1);
    if (eq != std::wstring::npos) vars[upper(entry.substr(0, eq))] = entry;
  }
  if (env) FreeEnvironmentStringsW(env);
  for (const auto& name : options.unset) vars.erase(upper(Wide(name)));
  for (const auto& [k, v] : options.env) vars[upper(Wide(k))] = Wide(k) + L"=" + Wide(v);
  for (const auto& [k, v] : options.wide_env) vars[upper(k)] = k + L"=" + v;
  std::wstring block;
  for (const auto& [k, entry] : vars) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

void Drain(HANDLE pipe, std::string* out) {
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got > 0) out->append(buf, got);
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
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out_r, out_w, err_r, err_w;
  if (!CreatePipe(&out_r, &out_w, &inherit, 0)) return result;
  if (!CreatePipe(&err_r, &err_w, &inherit, 0)) {
    CloseHandle(out_r);
    CloseHandle(out_w);
    return result;
  }
  SetHandleInformation(out_r, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_r, HANDLE_FLAG_INHERIT, 0);

  std::wstring line;
  for (const auto& a : argv) line += (line.empty() ? L"" : L" ") + Quote(a);
  std::wstring env = EnvironmentBlock(options);
  std::wstring cwd = Wide(options.cwd);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out_w;
  si.hStdError = err_w;
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessW(argv[0].c_str(), line.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT, env.data(),
                                cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
  CloseHandle(out_w);
  CloseHandle(err_w);
  if (!started) {
    CloseHandle(out_r);
    CloseHandle(err_r);
    return result;
  }
  std::thread out_reader(Drain, out_r, &result.out);
  std::thread err_reader(Drain, err_r, &result.err);
  DWORD wait = WaitForSingleObject(pi.hProcess, static_cast<DWORD>(options.timeout_seconds) * 1000);
  if (wait != WAIT_OBJECT_0) {
    result.timed_out = true;
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
  }
  out_reader.join();
  err_reader.join();
  DWORD code = 0;
  if (!result.timed_out && GetExitCodeProcess(pi.hProcess, &code)) result.exit_code = static_cast<int>(code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(out_r);
  CloseHandle(err_r);
  return result;
}

}  // namespace testing_support
