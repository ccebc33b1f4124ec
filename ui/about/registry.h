// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

// A small key/value store shaped like the system registry the About box was designed around:
// open a key under a root, query one value's type and bytes, close the key.
namespace gdx::ui {

// The root a key path starts from. Only the machine-wide root is ever read.
enum class RegistryRoot : std::uint8_t {
    LocalMachine
};

// Value types as the registry numbers them; only these two are interpreted.
inline constexpr std::uint32_t RegistryTypeText = 1;      // bytes of text, usually NUL-closed
inline constexpr std::uint32_t RegistryTypeNumber32 = 4;  // a 32-bit number, little-endian

using RegistryKey = std::uint32_t;

// The key that names the system information program.
inline const QString kMsinfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");

// What a successful query reports: the data's type and its length in bytes.
struct RegistryValueInfo {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
};

class Registry {
public:
    virtual ~Registry() = default;

    // The open key, or nothing when the path names no key under the root.
    virtual std::optional<RegistryKey> OpenKey(RegistryRoot root, const QString& keyPath) = 0;

    // Copies the value's bytes to the front of buffer and reports type and size; false when
    // the value is missing or longer than the buffer (the buffer is then left as it was).
    virtual bool QueryValue(
        RegistryKey key, const QString& valueName, std::span<char> buffer, RegistryValueInfo& info) = 0;

    virtual void CloseKey(RegistryKey key) = 0;
};

// This platform's registry. There is no system registry here, so it holds one value only:
// LocalMachine "SOFTWARE\Microsoft\Shared Tools\MSINFO" value "PATH", the full path of the
// first system information program found on PATH. Names compare without regard to case.
class LocalRegistry final : public Registry {
public:
    std::optional<RegistryKey> OpenKey(RegistryRoot root, const QString& keyPath) override;
    bool QueryValue(
        RegistryKey key, const QString& valueName, std::span<char> buffer, RegistryValueInfo& info) override;
    void CloseKey(RegistryKey key) override;
};

// The system information programs looked for on PATH, in order of preference.
std::span<const char* const> SystemInfoPrograms();

}  // namespace gdx::ui
