// The engine's version is its service version where it has one (10 and later; there the
// plain version still says 9), else its plain version.
#include "platform/win32/BrowserEmulation.h"

#include <cwchar>

#include "platform/win32/Win32.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kEngineKey[] = L"Software\\Microsoft\\Internet Explorer";
constexpr wchar_t kEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

std::wstring ReadString(HKEY root, const wchar_t* key, const wchar_t* name) {
  wchar_t value[128] = {};
  // The size is in bytes and holds back one character, so the zeroed last element still ends the
  // string. A missing, non-string or longer value comes back empty.
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return {};
  return value;
}

std::wstring ExecutableName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A result equal to MAX_PATH means the path was cut off, so no name is returned rather than a
  // wrong one.
  if (length == 0 || length >= MAX_PATH) return {};
  const std::wstring full(path, length);
  const auto slash = full.find_last_of(L"\\/");
  return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

}  // namespace

std::uint32_t EmulationModeFor(const std::wstring& engineVersion) {
  // Parsing stops at the first dot, so "11.0.9600.1" gives 11 and then mode 11001; an empty string
  // gives 0 and ends in mode 0.
  const long major = std::wcstol(engineVersion.c_str(), nullptr, 10);
  // Each the engine's own mode regardless of the page's doctype.
  if (major >= 11) return 11001;
  if (major == 10) return 10001;
  if (major == 9) return 9999;
  if (major == 8) return 8888;
  return 0;
}

void SetBrowserEmulation() {
  std::wstring version = ReadString(HKEY_LOCAL_MACHINE, kEngineKey, L"svcVersion");
  if (version.empty()) version = ReadString(HKEY_LOCAL_MACHINE, kEngineKey, L"Version");
  const DWORD mode = EmulationModeFor(version);
  const std::wstring name = ExecutableName();
  // With no mode or no name there is nothing to write, so the registry is left untouched.
  if (mode == 0 || name.empty()) return;
  HKEY key = nullptr;
  // Opens the key or creates it when missing, asking only for the right to set values.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode),
                 sizeof mode);
  RegCloseKey(key);
}

}  // namespace ui::win32
