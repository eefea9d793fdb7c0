#pragma once

// The Windows registry over hive files (RegistryFiles.h): the calls and
// error codes of the Win32 API, UTF-16 names.
#include "platform/registry/RegistryConstants.h"

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM sam,
                     void *security, PHKEY result, DWORD *disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE *data, DWORD size);
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD *reserved, DWORD *type, BYTE *data, DWORD *size);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Fails with ERROR_KEY_HAS_CHILDREN when the key has sub-keys.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey);
// name receives at most *nameLength characters including the NUL.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD *nameLength, DWORD *reserved, LPWSTR keyClass,
                   DWORD *classLength, void *lastWrite);

// Convenience for C++ callers: a string value, false when missing or not a string.
bool regReadString(HKEY root, const std::u16string &path, const std::u16string &valueName, std::u16string &out);
