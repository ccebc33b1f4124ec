// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/about/fake_registry.h"

#include <algorithm>
#include <stdexcept>

namespace gdx::ui::test {

// Keeps registry values in nested maps and plays the registry's part for lookups. Set fills the
// maps, OpenKey hands out a handle for a stored key, QueryValue finds the key again through that
// handle, and CloseKey retires it. Counters and lists are updated along the way for tests to read.
void FakeRegistry::Set(const QString& keyPath, const QString& valueName, Value value)
{
    keys_[keyPath][valueName] = std::move(value);
}

std::optional<RegistryKey> FakeRegistry::OpenKey(RegistryRoot root, const QString& keyPath)
{
    if (root != RegistryRoot::LocalMachine || !keys_.contains(keyPath))
        return std::nullopt;
    // Each open gets a new handle, even for the same key.
    const RegistryKey handle = nextHandle_++;
    handles_.insert(handle, keyPath);
    openedKeys << keyPath;
    ++stillOpen;
    return handle;
}

bool FakeRegistry::QueryValue(
    RegistryKey key, const QString& valueName, std::span<char> buffer, RegistryValueInfo& info)
{
    // Recorded before anything can fail or throw.
    lastBufferSize = buffer.size();
    lastBufferWasClear = std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 0; });
    const QString keyPath = handles_.value(key);
    queried << keyPath + QLatin1Char('|') + valueName;
    const auto values = keys_.value(keyPath);
    if (!values.contains(valueName))
        return false;
    const Value& value = values[valueName];
    if (value.throwOnQuery)
        throw std::runtime_error("registry layer failed");
    const auto size = static_cast<std::size_t>(value.data.size());
    if (value.misreportSize) {
        // Claims 1025 bytes for a buffer of 1024 and writes none.
        info = {value.type, static_cast<std::uint32_t>(buffer.size() + 1)};
        return true;
    }
    if (size > buffer.size())
        return false;  // the real layer refuses a value the buffer cannot hold
    // Bytes after the value stay as the caller left them.
    std::copy(value.data.cbegin(), value.data.cend(), buffer.begin());
    info = {value.type, static_cast<std::uint32_t>(size)};
    return true;
}

void FakeRegistry::CloseKey(RegistryKey key)
{
    // Closing a handle twice counts as stray and leaves stillOpen alone.
    if (handles_.remove(key) == 0) {
        ++strayCloses;
        return;
    }
    --stillOpen;
}

}  // namespace gdx::ui::test
